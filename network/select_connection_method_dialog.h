#pragma once

#include <QDialog>

class Ui_Select_connection_method_Dialog;

// RS232 or TCP/IP. Kept by the network windows for their lifetime, so its
// choice carries over to the next run of the connection set-up; its
// constructor starts the log.
class Select_connection_method_Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Select_connection_method_Dialog(QWidget *parent = nullptr);
    ~Select_connection_method_Dialog() override;

    bool is_closed() const { return closed; }
    bool is_TCP_IP() const { return TCP_IP; }
    bool is_RS232() const { return RS232; }

public slots:
    void on_pushButton_continue_clicked();
    void closeEvent(QCloseEvent *event) override;
    // Escape ends the set-up as the close button does.
    void reject() override;

private:
    bool closed = false;
    bool TCP_IP = false;
    bool RS232 = false;
    Ui_Select_connection_method_Dialog *ui;
};
