/*
 * Builds the modal dialog in which a wizard asks for free text: a bold label, a multi-line editor
 * with an always-shown vertical scroll bar, and OK and Cancel buttons aligned right beneath it.
 * The buttons only accept or reject the dialog, and its caller reads the editor's text afterwards.
 */
#include "tools/ui/TextDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pavilo {

// The editor is created with the dialog as parent, so the dialog owns it and SourceMemo stays
// valid for the dialog's lifetime.
TTextDialog::TTextDialog(QWidget* parent) : QDialog(parent), m_sourceMemo(new QPlainTextEdit(this))
{
    setWindowTitle(tr("Text Dialog"));
    setModal(true);
    auto* label = new QLabel(tr("Text:"), this);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    m_sourceMemo->setObjectName(QStringLiteral("SourceMemo"));
    m_sourceMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A hint, not text: OK takes only what was typed.
    m_sourceMemo->setPlaceholderText(tr("Type your text here..."));
    auto* ok = new QPushButton(tr("&Ok"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_sourceMemo);
    layout->addLayout(buttons);
}

} // namespace pavilo
