#pragma once
// Text for a single-byte code page: a character that the code page cannot hold is refused as
// it is typed (or pasted), so what a box shows is what is written.

#include <QValidator>

namespace talvero {

class CodePageValidator : public QValidator {
    Q_OBJECT
public:
    explicit CodePageValidator(int codePage, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    int m_codePage;
};

}  // namespace talvero
