#pragma once

#include <QDialog>

// A dialog of the connection set-up. Leaving it by its title-bar button or
// by Escape marks it closed, and the set-up stops there.
class Set_up_dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Set_up_dialog(QWidget *parent = nullptr) : QDialog(parent) {}

    bool is_closed() const { return closed; }

public slots:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

protected:
    bool closed = false;
};
