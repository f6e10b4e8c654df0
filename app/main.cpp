#include "app/brisalon_korvane_nelo.h"
#include "app/brisalon_korvane_quor.h"
#include "app/brisalon_korvane_vasq.h"
#include "app/select_km_type_dialog.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Select_KM_type_Dialog model_dialog;
    model_dialog.exec();

    std::unique_ptr<Main_window> window;
    if (model_dialog.get_KM_type() == "Nelo")
        window = std::make_unique<Brisalon_Korvane_NELO>();
    else if (model_dialog.get_KM_type() == "Vasq")
        window = std::make_unique<Brisalon_Korvane_VASQ>();
    else if (model_dialog.get_KM_type() == "Quor")
        window = std::make_unique<Brisalon_Korvane_QUOR>();
    // The model dialog closed without a choice: nothing to show.
    if (!window)
        return 0;

    window->show();
    const int result = app.exec();
    window.reset();
    return result;
}
