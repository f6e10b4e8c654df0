/*
 * Declares a dialog that holds the module's present values beside the typed replacements, so that
 * a failed change can be dropped without touching what the getters return.
 */
#pragma once

#include <QDialog>
#include <QString>

class Ui_Change_setting_for_Ketra_Dialog;

// Gives the Ketra module a new device name, user name and password; a field
// left empty keeps its present value.
class Change_setting_for_Ketra_Dialog : public QDialog
{
    Q_OBJECT
public:
    Change_setting_for_Ketra_Dialog(const QString &module_IP, const QString &IP,
                                    const QString &mask, const QString &gateway,
                                    const QString &ip_allocation, const QString &username,
                                    const QString &password, const QString &name,
                                    QWidget *parent = nullptr);
    ~Change_setting_for_Ketra_Dialog() override;

    QString get_username() const { return username; }
    QString get_password() const { return password; }
    QString get_name() const { return name; }
    // Tells how the latest attempt ended; false until one has succeeded.
    bool is_applied() const { return applied; }

    bool check_inputs();
    void apply_settings();

public slots:
    void on_pushButton_Apply_clicked();

private:
    QString module_IP;
    QString IP;
    QString mask;
    QString gateway;
    QString ip_allocation;
    QString username;
    QString password;
    // The new_ members are set by check_inputs and become the present values once the module's
    // client reports success.
    QString new_username;
    QString new_password;
    QString name;
    QString new_name;
    bool applied = false;
    // Owned by the dialog and deleted in its destructor.
    Ui_Change_setting_for_Ketra_Dialog *ui;
};
