/*
 * Declares the network window without audio slots; it owns its form from constructor to
 * destructor.
 */
#pragma once

#include "app/network_main_window.h"

class Ui_Dralo_Pellamar_UI;

// The Vasq model.
class Brisalon_Korvane_VASQ : public Network_main_window
{
    Q_OBJECT
public:
    explicit Brisalon_Korvane_VASQ(QWidget *parent = nullptr);
    ~Brisalon_Korvane_VASQ() override;

public slots:
    void on_pushButton_Submit_Custom_Mouse_Movement_Settings_clicked();

private:
    Ui_Dralo_Pellamar_UI *ui;
};
