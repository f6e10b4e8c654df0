#include "app/yes_no_dialog.h"

#include "ui_yes_no_dialog.h"

#include <QCloseEvent>
#include <QIcon>

Yes_No_Dialog::Yes_No_Dialog(const QString &question, const QString &confirm_text,
                             const QString &refuse_text, QWidget *parent)
    : QDialog(parent), ui(new Ui_Yes_No_Dialog)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Brisalon"));
    setWindowIcon(QIcon(QStringLiteral(":/img/logos/icon_logo_Korvane.png")));
    setFixedSize(312, 100);
    ui->label_message->setText(question);
    ui->pushButton_OK->setText(confirm_text);
    ui->pushButton_Cancel->setText(refuse_text);
    // The question guards a destructive command: a stray Return or Enter
    // must refuse, so the refusing button is the default and has the focus.
    ui->pushButton_OK->setAutoDefault(false);
    ui->pushButton_Cancel->setDefault(true);
    ui->pushButton_Cancel->setFocus();
}

Yes_No_Dialog::~Yes_No_Dialog()
{
    delete ui;
}

void Yes_No_Dialog::on_pushButton_OK_clicked()
{
    answer = QStringLiteral("OK");
    hide();
}

void Yes_No_Dialog::on_pushButton_Cancel_clicked()
{
    answer = QStringLiteral("Cancel");
    hide();
}

void Yes_No_Dialog::closeEvent(QCloseEvent *event)
{
    if (event->type() == QEvent::Close)
        answer = QStringLiteral("Cancel");
    QDialog::closeEvent(event);
}
