/*
 * Builds the mail-text editor window: a non-wrapping plain text edit in a group and a "Zurück"
 * button that only closes the window, so the text survives until the next opening. Owners pass
 * lines in through SetLines and read them back through Lines. OpenFor disables the owner while the
 * editor is shown, and OwnerMayBeEnabled is the test an owner applies before enabling itself
 * again.
 */
#include "ui/mail_text_window.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/entries/entry_form.h"
#include "ui/translation.h"
#include "ui/widgets/form_parts.h"
#include "ui/widgets/window_front.h"

namespace tw {

namespace {

constexpr int kClientWidth = 409;
constexpr int kClientHeight = 369;

}  // namespace

TfMailText::TfMailText(QWidget* parent) : QWidget(parent, Qt::Window) {
    SetUpFormWindow(this, "fMailText", Qt::Window);
    setFixedSize(kClientWidth, kClientHeight);

    group_ = Named(new QGroupBox(QStringLiteral("Mailtext bearbeiten"), this), "gpMailText");
    text_ = Named(new QPlainTextEdit(group_), "mText");
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(group_))->addWidget(text_);
    save_ = Named(new QPushButton(QStringLiteral("Zurück"), this), "bSave");
    save_->setDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(group_, 1);
    layout->addWidget(save_, 0, Qt::AlignRight);
    connect(save_, &QPushButton::clicked, this, &TfMailText::bSaveClick);
    RegisterForm(this);
}

std::vector<std::string> TfMailText::Lines() const { return TextToLines(text_->toPlainText().toStdString()); }

void TfMailText::SetLines(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) text << QString::fromStdString(line);
    // Lines are joined by single '\n' characters, with no break after the last one.
    text_->setPlainText(text.join(QLatin1Char('\n')));
}

void TfMailText::OpenFor(QWidget& owner) {
    owner.setEnabled(false);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ShowInFront(this, &owner);
    text_->setFocus();
}

void TfMailText::bSaveClick() { close(); }

bool OwnerMayBeEnabled(const QWidget& owner, const TfMailText& editor) {
    // All three conditions must hold. An owner that is hidden or already enabled, or whose editor
    // is still visible, is left alone.
    return owner.isVisible() && !editor.isVisible() && !owner.isEnabled();
}

}  // namespace tw
