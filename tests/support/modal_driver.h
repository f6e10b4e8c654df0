#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Answers the modal dialogs and message boxes that the code under test opens
// with exec(). Every modal message box is recorded and answered with Ok; every
// other modal dialog is handed to the next queued action (in the order queued).
// Non-modal message boxes are recorded and left open.
//
// A check that fails inside an action returns from the action only, so the
// driver then closes the dialog itself, and every dialog that opens after it
// while the test has failed: exec() returns and the suite goes on. A modal
// dialog with no action queued fails the test and is closed.
class Modal_driver : public QObject
{
    Q_OBJECT
public:
    struct Message
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        bool modal;
        // Watching a box without closing it: the box itself while it lives,
        // when it was shown and when it was hidden (-1: not yet), in
        // milliseconds of the steady clock (steady_ms()).
        QPointer<QMessageBox> box;
        qint64 shown_ms = -1;
        qint64 hidden_ms = -1;
    };

    using Action = std::function<void(QWidget *dialog)>;

    explicit Modal_driver(QObject *parent = nullptr);
    ~Modal_driver() override;

    // Runs on the next modal dialog that is not a message box.
    void on_next_dialog(Action action);

    // Queue helpers for the common cases.
    void click_next(const QString &button_object_name);
    void close_next();   // the title-bar close button
    void escape_next();  // the Escape key (reject)

    int pending_actions() const { return actions.size(); }
    QStringList texts() const;
    bool saw(const QString &text) const { return texts().contains(text); }
    // A copy of the first box recorded with that text, as it stands now
    // (ask again to see it hidden later); none when no such box was shown.
    std::optional<Message> find(const QString &text) const;

    QList<Message> messages;
    int dialogs_seen = 0;
    // Told of every message box as it is recorded.
    std::function<void(const Message &)> message_observer;
    // A modal message box for which this returns true is recorded and left
    // open for the test to answer (press_ok). One left open past
    // held_box_timeout_ms fails the test and is closed, so nothing hangs.
    std::function<bool(const Message &)> hold_box;
    int held_box_timeout_ms = 15000;
    // Sets hold_box for boxes with this text: each is kept open for hold_ms,
    // on_open runs when it shows and before_ok just before its Ok is pressed
    // (press_ok). Counts in held_boxes_answered the boxes so answered.
    void hold_boxes_with_text(const QString &text, int hold_ms, std::function<void()> on_open,
                              std::function<void()> before_ok = {});
    int held_boxes_answered = 0;

    // Clicks the push button with that object name inside the widget.
    static void click(QWidget *dialog, const QString &button_object_name);
    static void close_window(QWidget *dialog);
    // A real mouse click on the box's Ok, delivered through its window, so
    // that Qt's modal blocking applies as it does to the user's click.
    static void press_ok(QMessageBox *box);
    // The same for any button.
    static void click_through_the_window(QWidget *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handle(QPointer<QWidget> widget, qint64 shown_ms);
    void give_up(QWidget *dialog);
    QList<Action> actions;
};

// Monotonic milliseconds of std::chrono::steady_clock.
qint64 steady_ms();

// Spins the event loop until the predicate holds or the time is up; false at
// once when the current test has failed already.
bool wait_until(const std::function<bool()> &predicate, int timeout_ms = 5000);
