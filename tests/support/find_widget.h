#pragma once

#include <QString>
#include <QWidget>

// The child widget with that object name; a test cannot go on without it.
template <class T>
T *find_widget(const QWidget *parent, const char *object_name)
{
    T *widget = parent->findChild<T *>(QString::fromLatin1(object_name));
    if (!widget)
        qFatal("no widget %s in %s", object_name, parent->metaObject()->className());
    return widget;
}
