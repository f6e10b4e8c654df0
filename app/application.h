#pragma once

#include <QByteArray>

#include <memory>

class Main_window;

// The main window for the model dialog's answer ("Nelo", "Vasq", "Quor"),
// or none for any other text. Its constructor runs the whole link set-up.
std::unique_ptr<Main_window> create_main_window(const QByteArray &KM_type);

// Asks for the model, shows its window and runs the event loop; the loop's
// result, or 0 when the model dialog was closed without a choice.
int run_brisalon();
