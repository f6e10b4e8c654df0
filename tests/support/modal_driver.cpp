/*
 * An event filter on the whole application notices each dialog window as it is shown and starts a
 * zero-delay timer, so that handle() runs inside the dialog's own exec() loop. Message boxes are
 * recorded and answered with Ok, unless a hold callback claims them; other modal dialogs use up
 * the action queue from the front. The failure paths end in give_up(), which empties the queue and
 * closes the dialog so that the blocked exec() returns. The free functions at the end supply the
 * clock of the recorded times and a polling wait.
 */
#include "tests/support/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>

Modal_driver::Modal_driver(QObject *parent) : QObject(parent)
{
    // The QApplication has to exist before the driver, because the filter sits on it to see the
    // events of every widget.
    qApp->installEventFilter(this);
}

Modal_driver::~Modal_driver()
{
    qApp->removeEventFilter(this);
}

void Modal_driver::on_next_dialog(Action action)
{
    actions.append(std::move(action));
}

void Modal_driver::click_next(const QString &button_object_name)
{
    on_next_dialog([button_object_name](QWidget *dialog) { click(dialog, button_object_name); });
}

void Modal_driver::close_next()
{
    on_next_dialog([](QWidget *dialog) { close_window(dialog); });
}

void Modal_driver::escape_next()
{
    on_next_dialog([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
}

QStringList Modal_driver::texts() const
{
    QStringList result;
    for (const Message &message : messages)
        result.append(message.text);
    return result;
}

void Modal_driver::click(QWidget *dialog, const QString &button_object_name)
{
    // The search covers all descendants. A missing button ends the whole run through qFatal(), as
    // the dialog would otherwise stay open with nobody to answer it.
    auto *button = dialog->findChild<QAbstractButton *>(button_object_name);
    if (!button)
        qFatal("Modal_driver: no button %s", qPrintable(button_object_name));
    button->click();
}

void Modal_driver::hold_boxes_with_text(const QString &text, int hold_ms,
                                        std::function<void()> on_open,
                                        std::function<void()> before_ok)
{
    // Replaces any earlier hold_box, so one text is held at a time. The comparison is exact; for
    // another text the lambda returns false and handle() presses Ok at once.
    hold_box = [this, text, hold_ms, on_open, before_ok](const Message &message) {
        if (message.text != text)
            return false;
        QPointer<QMessageBox> box = message.box;
        if (on_open)
            on_open();
        // With this as context the timer dies with the driver, and the guarded pointer turns null
        // with the box: one that closed early is neither clicked nor counted.
        QTimer::singleShot(hold_ms, this, [this, box, before_ok] {
            if (!box || !box->isVisible())
                return;
            if (before_ok)
                before_ok();
            press_ok(box);
            ++held_boxes_answered;
        });
        return true;
    };
}

void Modal_driver::press_ok(QMessageBox *box)
{
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    if (!ok)
        qFatal("Modal_driver: the box \"%s\" has no Ok", qPrintable(box->text()));
    click_through_the_window(ok);
}

void Modal_driver::click_through_the_window(QWidget *button)
{
    // The native handle belongs to the top-level widget, so it is looked up through window() and
    // not on the button.
    QWindow *window = button->window()->windowHandle();
    if (!window)
        qFatal("Modal_driver: the button %s has no window", qPrintable(button->objectName()));
    // The event goes to the window, so the button's centre is translated into the top-level
    // widget's coordinates.
    QTest::mouseClick(window, Qt::LeftButton, {}, button->mapTo(button->window(), button->rect().center()));
}

void Modal_driver::close_window(QWidget *dialog)
{
    // What the title-bar button does: a spontaneous close event.
    dialog->close();
}

bool Modal_driver::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && qobject_cast<QDialog *>(widget)) {
            QPointer<QWidget> guarded(widget);
            // Taken here and not in handle(), so that the recorded time does not include the wait
            // for the timer.
            const qint64 shown_ms = steady_ms();
            // Act once the dialog's own event loop runs.
            QTimer::singleShot(0, this, [this, guarded, shown_ms] { handle(guarded, shown_ms); });
        }
    }
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        // A box shown twice has two records. The test for a negative time keeps the hide already
        // noted and fills in the open record only.
        for (Message &message : messages) {
            if (message.box == watched && message.hidden_ms < 0)
                message.hidden_ms = steady_ms();
        }
    }
    return QObject::eventFilter(watched, event);
}

void Modal_driver::handle(QPointer<QWidget> widget, qint64 shown_ms)
{
    if (!widget || !widget->isVisible())
        return;
    if (auto *box = qobject_cast<QMessageBox *>(widget.data())) {
        messages.append({box->windowTitle(), box->text(), box->icon(), box->isModal(),
                         QPointer<QMessageBox>(box), shown_ms});
        if (message_observer)
            message_observer(messages.last());
        // Only modal boxes are offered to hold_box; a non-modal one passes both branches and stays
        // open.
        if (box->isModal() && hold_box && hold_box(messages.last())) {
            QPointer<QMessageBox> held(box);
            const QString text = box->text();
            QTimer::singleShot(held_box_timeout_ms, this, [held, text] {
                if (!held || !held->isVisible())
                    return;
                const QString message = QStringLiteral("Modal_driver: the held box \"%1\" was never answered").arg(text);
                if (QTest::currentTestFunction())
                    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
                else
                    qWarning("%s", qPrintable(message));
                held->done(QMessageBox::Ok);
            });
            return;
        }
        if (box->isModal()) {
            // A box without an Ok button is ended through done() with the same result code.
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            if (ok)
                ok->click();
            else
                box->done(QMessageBox::Ok);
        }
        return;
    }
    if (!widget->isModal())
        return;
    // Counts every modal dialog that is not a message box, also those closed below because the
    // test failed or the queue was empty.
    ++dialogs_seen;
    if (QTest::currentTestFailed()) {
        give_up(widget.data());
        return;
    }
    if (actions.isEmpty()) {
        const QString message = QStringLiteral("Modal_driver: no action queued for the dialog %1 \"%2\"")
                                    .arg(QLatin1String(widget->metaObject()->className()),
                                         widget->windowTitle());
        // A child scenario runs outside any test function.
        if (QTest::currentTestFunction())
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        else
            qWarning("%s", qPrintable(message));
        give_up(widget.data());
        return;
    }
    // Taken off the queue before it runs, so a dialog that the action itself opens gets the next
    // action and not this one again.
    Action action = actions.takeFirst();
    action(widget.data());
    // The action may have destroyed the dialog, hence the second look at the guarded pointer.
    if (QTest::currentTestFailed() && widget)
        give_up(widget.data());
}

void Modal_driver::give_up(QWidget *dialog)
{
    // The rest of the queue belongs to the dialogs of a run that has ended.
    actions.clear();
    if (!dialog->isVisible())
        return;
    close_window(dialog);
    // A dialog that refuses the close event still ends its exec() when hidden.
    if (dialog->isVisible())
        dialog->hide();
}

std::optional<Modal_driver::Message> Modal_driver::find(const QString &text) const
{
    for (const Message &message : messages) {
        if (message.text == text)
            return message;
    }
    return std::nullopt;
}

qint64 steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool wait_until(const std::function<bool()> &predicate, int timeout_ms)
{
    // The predicate is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0. A timeout of -1 never expires.
    QDeadlineTimer deadline(timeout_ms);
    while (!predicate()) {
        if (deadline.hasExpired() || QTest::currentTestFailed())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return true;
}
