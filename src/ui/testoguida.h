#pragma once
// The read-only help text: keeps the text as given (paragraphs joined by
// CR LF CR LF) and shows each CR LF as one line break.
#include <QPlainTextEdit>

class TestoGuida : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    void setPlainText(const QString &testo);
    QString text() const { return m_testo; }

private:
    QString m_testo;
};
