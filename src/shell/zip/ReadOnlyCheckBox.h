#pragma once
// A check box that shows the value it was made with and that no input changes: not a
// click, a key, its hot key nor an accessibility action.

#include <QCheckBox>

namespace talvero {

class ReadOnlyCheckBox : public QCheckBox {
public:
    ReadOnlyCheckBox(const QString& caption, bool ticked, QWidget* parent);

protected:
    void nextCheckState() override {}

private:
    bool m_ticked;
};

}  // namespace talvero
