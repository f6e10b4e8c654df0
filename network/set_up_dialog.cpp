/*
 * Sets closed before handing the close event or the rejection on to QDialog.
 */
#include "network/set_up_dialog.h"

#include <QCloseEvent>

void Set_up_dialog::closeEvent(QCloseEvent *event)
{
    if (event->type() == QEvent::Close)
        closed = true;
    QDialog::closeEvent(event);
}

void Set_up_dialog::reject()
{
    closed = true;
    QDialog::reject();
}
