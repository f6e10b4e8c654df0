#pragma once

#include <QObject>

#include <functional>

class QAbstractItemView;

// Holds the change notifications of one drop together. The table's own move
// first takes every selected item out and only then places them, so with
// more than one item selected the table passes through states that hold
// fewer or more channel cells than a layout has; only the state after the
// whole drop may be read back.
class Table_drop_watcher : public QObject
{
public:
    // dropping is set while the view handles a drop; after_drop runs once
    // the view is done with it.
    Table_drop_watcher(QAbstractItemView *view, bool &dropping, std::function<void()> after_drop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool &dropping;
    std::function<void()> after_drop;
};
