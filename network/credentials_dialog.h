#pragma once

#include "network/set_up_dialog.h"

#include <QString>

class Ui_Credentials_Dialog;

// The login to one Ketra module: Continue reads the module's address
// allocation with the typed credentials ("-1" when refused or failed).
class Credentials_Dialog : public Set_up_dialog
{
    Q_OBJECT
public:
    explicit Credentials_Dialog(const QString &module_IP, QWidget *parent = nullptr);
    ~Credentials_Dialog() override;

    QString get_ip_allocation() const { return ip_allocation; }
    QString get_username() const;
    QString get_password() const;
    bool check_inputs();

public slots:
    void on_pushButton_ip_allocation_clicked();

private:
    QString module_IP;
    QString ip_allocation;
    Ui_Credentials_Dialog *ui;
};
