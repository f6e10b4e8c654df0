/*
 * Turns the model dialog's answer into a window and keeps it alive for the length of the event
 * loop. The match is exact and case-sensitive: "Nelo" gives a window, "nelo" gives none.
 */
#include "app/application.h"

#include "app/brisalon_korvane_nelo.h"
#include "app/brisalon_korvane_quor.h"
#include "app/brisalon_korvane_vasq.h"
#include "app/platform.h"
#include "app/select_km_type_dialog.h"

#include <QApplication>

std::unique_ptr<Main_window> create_main_window(const QByteArray &KM_type)
{
    if (KM_type == "Nelo")
        return std::make_unique<Brisalon_Korvane_NELO>();
    if (KM_type == "Vasq")
        return std::make_unique<Brisalon_Korvane_VASQ>();
    if (KM_type == "Quor")
        return std::make_unique<Brisalon_Korvane_QUOR>();
    return nullptr;
}

int run_brisalon()
{
    platform::adapt_look_to_platform();
    Select_KM_type_Dialog model_dialog;
    model_dialog.exec();
    std::unique_ptr<Main_window> window = create_main_window(model_dialog.get_KM_type());
    // Closed without a choice: the program ends at once, with no window.
    if (!window)
        return 0;
    window->show();
    const int result = QApplication::exec();
    // The window's destructor closes the link and writes the log's stop line; it runs here, while
    // the QApplication in main() still exists.
    window.reset();
    return result;
}
