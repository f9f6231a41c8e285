#pragma once

#include "windowTemplate.h"

#include <QLineEdit>

namespace quillet {

/// A one-line edit box as the Windows control behaves: no pasting with the middle button, no text
/// dropped onto it. An integer box refuses typed characters other than digits and "-", and on
/// losing the focus rewrites its text as its leading integer (0 as the empty text).
class EditBox : public QLineEdit {
    Q_OBJECT

public:
    explicit EditBox(const EditBoxProperties& properties, QWidget* parent = nullptr);

    EditInputKind inputKind() const { return m_inputKind; }
    /// Whether the box is a length box, with spin arrows beside it.
    bool hasSpinArrows() const { return m_spinArrows; }

    /// The canonical text of an integer box for a text: its leading integer, "" for 0.
    static QString canonicalInteger(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    EditInputKind m_inputKind;
    bool m_spinArrows;
};

}  // namespace quillet
