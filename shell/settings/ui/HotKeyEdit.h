#pragma once
// A hot-key box: shows a keystroke as text and, unless read-only, takes the
// next keystroke typed into it (a key with the modifiers held).

#include <QLineEdit>

#include "shell/settings/AccelKeyAssign.h"

class CHotKeyEdit : public QLineEdit {
public:
    explicit CHotKeyEdit(bool readOnly, QWidget* parent = nullptr);

    void SetStroke(const SKeyStroke& stroke);
    const SKeyStroke& Stroke() const { return m_stroke; }
    void Clear() { SetStroke({}); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    SKeyStroke m_stroke;
    bool m_bReadOnly;
};

// The keystroke a stored item holds, by its class's flags.
SKeyStroke StrokeOfItem(uint16_t context, uint16_t flags, uint16_t key);
