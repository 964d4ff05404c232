#pragma once
// While it lives, the C library formats numbers with a decimal point. The workbook writer
// formats through the C library, which follows LC_NUMERIC; the application takes that from
// the environment, where a Spanish locale has a decimal comma and corrupts the workbook.

#include <clocale>
#include <string>

namespace talvero {

class CNumericLocale {
public:
    CNumericLocale()
    {
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr))
            m_previous = current;
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CNumericLocale()
    {
        if (!m_previous.empty())
            std::setlocale(LC_NUMERIC, m_previous.c_str());
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    std::string m_previous;
};

}  // namespace talvero
