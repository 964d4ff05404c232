#include "platform/widgets/CodePageValidator.h"

#include "data/CodePage.h"

namespace talvero {

CodePageValidator::CodePageValidator(int codePage, QObject* parent) : QValidator(parent), m_codePage(codePage) {}

QValidator::State CodePageValidator::validate(QString& input, int&) const
{
    bool ok = true;
    encodeCodePage(input, m_codePage, &ok);
    return ok ? Acceptable : Invalid;
}

}  // namespace talvero
