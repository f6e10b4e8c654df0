/*
 * Adds the audio slots to the network window and owns the Quor form.
 */
#pragma once

#include "app/network_main_window.h"

class Ui_Dralo_Pellamar_QUOR_UI;

// The Quor model: the Vasq's links and the audio routing.
class Brisalon_Korvane_QUOR : public Network_main_window
{
    Q_OBJECT
public:
    explicit Brisalon_Korvane_QUOR(QWidget *parent = nullptr);
    ~Brisalon_Korvane_QUOR() override;

public slots:
    // Qt connects such slots by name, as on_, the object's name and the signal, so a widget
    // renamed in the form needs its slot renamed too.
    void on_pushButton_Submit_Custom_Mouse_Movement_Settings_2_clicked();
    void on_checkBox_ALL_clicked();
    void on_checkBox_FOLLOW_clicked();
    void on_checkBox_ch1_clicked();
    void on_checkBox_ch2_clicked();
    void on_checkBox_ch3_clicked();
    void on_checkBox_ch4_clicked();
    void on_pushButton_AudioSubmit_clicked();

private:
    Ui_Dralo_Pellamar_QUOR_UI *ui;
};
