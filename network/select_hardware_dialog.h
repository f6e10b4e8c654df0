#pragma once

#include "network/ketra_searcher.h"

#include "network/set_up_dialog.h"
#include <QString>

class QComboBox;
class Ui_Select_hardware_Dialog;

// Lists the Ketra modules that answer a discovery ("address   name") and
// lets the user pick one. Its constructor runs the first discovery, and ends
// the program when no module answers.
class Select_hardware_Dialog : public Set_up_dialog, public Ketra_searcher
{
    Q_OBJECT
public:
    explicit Select_hardware_Dialog(QWidget *parent = nullptr);
    ~Select_hardware_Dialog() override;

    QString get_selected_IP() const { return selected_IP; }

    void search_hardware();
    void fill_hardware_list();
    void remove_duplicates(QComboBox *list);
    QString get_name_from_reply(const QString &reply) const;
    QString cut_at_null(const QString &hex) const;
    QString hex_to_text(const QString &hex) const;

public slots:
    void on_comboBox_currentIndexChanged();
    void on_pushButton_Refresh_clicked();
    void on_pushButton_Continue_clicked();

private:
    void set_buttons_enabled(bool enabled);
    QString address_of_current_entry() const;

    bool list_ready = false;
    QString selected_IP;
    Ui_Select_hardware_Dialog *ui;
};
