#include "shell/zip/ReadOnlyCheckBox.h"

namespace talvero {

ReadOnlyCheckBox::ReadOnlyCheckBox(const QString& caption, bool ticked, QWidget* parent)
    : QCheckBox(caption, parent), m_ticked(ticked)
{
    setChecked(ticked);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // toggle() and setChecked() pass by nextCheckState: put the value back.
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_ticked)
            setChecked(m_ticked);
    });
}

}  // namespace talvero
