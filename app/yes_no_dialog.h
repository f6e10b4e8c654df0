/*
 * Asks a question with two captioned buttons; a click stores the answer and hides the dialog, and
 * the caller reads the answer afterwards.
 */
#pragma once

#include <QDialog>
#include <QString>

class Ui_Yes_No_Dialog;

// The confirmation dialog; answers "OK" or "Cancel".
class Yes_No_Dialog : public QDialog
{
    Q_OBJECT
public:
    Yes_No_Dialog(const QString &question, const QString &confirm_text, const QString &refuse_text,
                  QWidget *parent = nullptr);
    ~Yes_No_Dialog() override;

    QString get_answer() const { return answer; }

public slots:
    void on_pushButton_OK_clicked();
    void on_pushButton_Cancel_clicked();
    void closeEvent(QCloseEvent *event) override;

private:
    // Empty until a button or closeEvent sets it.
    QString answer;
    Ui_Yes_No_Dialog *ui;
};
