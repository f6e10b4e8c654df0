/*
 * Gives a dialog the shared look; the caller keeps ownership and shows it.
 */
#include "app/dialog_frame.h"

#include <QDialog>
#include <QIcon>

void frame_dialog(QDialog &dialog, int width, int height)
{
    dialog.setFixedSize(width, height);
    dialog.setWindowTitle(QStringLiteral("Korvane Tessaro"));
    dialog.setWindowIcon(QIcon(QStringLiteral(":/img/logos/icon_logo_Korvane.png")));
}
