#pragma once
// The contact form: a message from the teacher, with the sender's name, e-mail and
// telephone, mailed to the support address through the product mail account.

#include "platform/widgets/SheetFrame.h"

#include <QStringList>

class QLineEdit;
class QPlainTextEdit;

namespace talvero {

struct SystemSettings;

class ContactForm : public SheetFrame {
    Q_OBJECT
public:
    explicit ContactForm(Session& session, QWidget* parent = nullptr);

    QPlainTextEdit* mens_aux = nullptr;
    QLineEdit* nomb_aux = nullptr;
    QLineEdit* emai_aux = nullptr;
    QLineEdit* telf_aux = nullptr;

    static const QString kSendCaption;

    // The settings keys of the support mail that are not set, in the settings file's words.
    static QStringList missingSupportSettings(const SystemSettings& settings);

private:
    void send();
};

}  // namespace talvero
