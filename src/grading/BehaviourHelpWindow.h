#pragma once
// The behaviour help form cal_comp: how a term's behaviour letter follows from numbers, in
// fixed texts with a worked example over ten subjects. It reads and writes nothing.

#include "platform/widgets/SheetFrame.h"

namespace talvero {

class BehaviourHelpWindow : public SheetFrame {
    Q_OBJECT
public:
    explicit BehaviourHelpWindow(Session& session, QWidget* parent = nullptr);

    static QString caption() { return QStringLiteral("Calcular Comportamiento"); }
};

}  // namespace talvero
