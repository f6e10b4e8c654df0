#pragma once

#include "network/set_up_dialog.h"


class Ui_Select_connection_method_Dialog;

// RS232 or TCP/IP. Kept by the network windows for their lifetime, so its
// choice carries over to the next run of the connection set-up; its
// constructor starts the log.
class Select_connection_method_Dialog : public Set_up_dialog
{
    Q_OBJECT
public:
    explicit Select_connection_method_Dialog(QWidget *parent = nullptr);
    ~Select_connection_method_Dialog() override;

    bool is_TCP_IP() const { return TCP_IP; }
    bool is_RS232() const { return RS232; }

public slots:
    void on_pushButton_continue_clicked();

private:
    bool TCP_IP = false;
    bool RS232 = false;
    Ui_Select_connection_method_Dialog *ui;
};
