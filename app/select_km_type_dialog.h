#pragma once

#include <QByteArray>
#include <QDialog>

class Ui_Select_KM_type_Dialog;

// Asks for the switch model at every start; Quor is preselected.
class Select_KM_type_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Select_KM_type_Dialog(QWidget *parent = nullptr);
    ~Select_KM_type_Dialog() override;

    QByteArray get_KM_type() const { return KM_type; }
    bool is_KM_type_selected() const;
    void set_KM_type();

public slots:
    void on_pushButton_Continue_clicked();

private:
    QByteArray KM_type;
    Ui_Select_KM_type_Dialog *ui;
};
