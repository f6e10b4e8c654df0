/*
 * Pairs the shared Main_window with the Nelo form, which the class creates in its constructor and
 * deletes in its destructor.
 */
#pragma once

#include "app/main_window.h"

class Ui_Dralo_Pellamar_NELO_UI;

// The Nelo model: serial link only.
class Brisalon_Korvane_NELO : public Main_window
{
    Q_OBJECT
public:
    explicit Brisalon_Korvane_NELO(QWidget *parent = nullptr);
    ~Brisalon_Korvane_NELO() override;

public slots:
    void on_pushButton_Submit_Custom_Mouse_Movement_Settings_clicked();

private:
    Ui_Dralo_Pellamar_NELO_UI *ui;
};
