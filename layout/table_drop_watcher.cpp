#include "layout/table_drop_watcher.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>

Table_drop_watcher::Table_drop_watcher(QAbstractItemView *view, bool &dropping_,
                                       std::function<void()> after_drop_)
    : QObject(view), dropping(dropping_), after_drop(std::move(after_drop_))
{
    view->viewport()->installEventFilter(this);
}

bool Table_drop_watcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Drop || dropping)
        return false;
    // Let the view handle the drop now, inside the flag, and follow up once
    // it has placed every item.
    dropping = true;
    QCoreApplication::sendEvent(watched, event);
    dropping = false;
    after_drop();
    return true;
}
