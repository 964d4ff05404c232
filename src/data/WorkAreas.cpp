#include "data/WorkAreas.h"

#include "data/CodePage.h"
#include "data/NativeName.h"
#include "data/TableFormat.h"

#include <algorithm>
#include <numeric>

namespace talvero {

QString WorkArea::alias() const
{
    return m_table ? m_table->name() : QString();
}

int WorkArea::recordCount() const
{
    return m_table ? m_table->recordCount() : 0;
}

bool WorkArea::eof() const
{
    return !m_table || m_pos >= int(m_visit.size());
}

int WorkArea::recno() const
{
    if (!m_table)
        return 0;
    // The end has no entry in m_visit, so it is reported as one past the last stored record.
    return eof() ? m_table->recordCount() + 1 : m_visit[size_t(m_pos)];
}

// The predicate receives the area and not a record, so the cursor is placed at `pos` for the test
// and then put back. A nested call made while the predicate runs answers true, which prevents
// endless recursion.
bool WorkArea::passes(int pos)
{
    if (!m_filter || m_inFilter)
        return true;
    const int saved = m_pos;
    m_pos = pos;
    // Lets the predicate read the child's matching record. The child is not put back afterwards;
    // the callers correct that by ending in moveTo.
    syncRelation();
    m_inFilter = true;
    const bool ok = m_filter(*this);
    m_inFilter = false;
    m_pos = saved;
    return ok;
}

void WorkArea::moveTo(int pos)
{
    // The size itself is a legal position: it is the end of the table.
    m_pos = std::clamp(pos, 0, int(m_visit.size()));
    syncRelation();
}

void WorkArea::goTop()
{
    int p = 0;
    while (p < int(m_visit.size()) && !passes(p))
        ++p;
    moveTo(p);
}

// Counts only records that pass the filter. Going forward it stops at the end; skip(-1) from the
// end lands on the last passing record. With n = 0 the cursor stays put, but the child is
// positioned again.
void WorkArea::skip(int n)
{
    if (!m_table)
        return;
    int p = m_pos;
    const int size = int(m_visit.size());
    if (n >= 0) {
        for (int i = 0; i < n && p < size; ++i) {
            ++p;
            while (p < size && !passes(p))
                ++p;
        }
        moveTo(p);
        return;
    }
    for (int i = 0; i < -n; ++i) {
        int q = p - 1;
        while (q >= 0 && !passes(q))
            --q;
        if (q < 0) {  // before the first: stays on the first record
            // Too large a step back is not an error: skip(-5) from the third passing record lands
            // on the first one.
            goTop();
            return;
        }
        p = q;
    }
    moveTo(p);
}

// The filter is not consulted, so the cursor can land on a record that skip would pass over.
bool WorkArea::goTo(int recno)
{
    if (!m_table || recno < 1 || recno > m_table->recordCount())
        return false;
    if (m_orderField.isEmpty()) {
        // Without an order m_visit is simply 1, 2, 3 and so on, so the position is the record
        // number less one.
        moveTo(recno - 1);
    } else {
        const auto it = std::find(m_visit.begin(), m_visit.end(), recno);
        moveTo(int(it - m_visit.begin()));
    }
    return true;
}

Value WorkArea::get(const QString& field) const
{
    if (!m_table)
        return {};
    const int i = m_table->fieldIndex(field);
    // An unknown field gives an undefined value, unlike the end of the table, where a known field
    // gives the empty value of its kind.
    if (i < 0)
        return {};
    if (eof())
        return emptyValueOf(m_table->fields()[size_t(i)]);
    return m_table->value(recno(), i);
}

QString WorkArea::text(const QString& field) const
{
    return get(field).asText();
}

Decimal WorkArea::number(const QString& field) const
{
    return get(field).asNumber();
}

bool WorkArea::set(const QString& field, const Value& v, QString* error)
{
    if (!m_table || eof())
        return false;
    const bool ok = m_table->setValue(recno(), field, v, error);
    // Changing the order field can move the record within m_visit, so the list and its keys are
    // rebuilt and the cursor follows the record. A loop with skip then continues from the record's
    // new place, and can meet records again or miss some.
    if (ok && !m_orderField.isEmpty() && m_orderField.compare(field, Qt::CaseInsensitive) == 0) {
        const int r = recno();
        buildVisit();
        goTo(r);
    }
    return ok;
}

void WorkArea::setFilter(std::function<bool(const WorkArea&)> pred)
{
    m_filter = std::move(pred);
}

void WorkArea::clearFilter()
{
    m_filter = nullptr;
}

// Rebuilds the visiting list from stored order but leaves m_pos alone, so each caller must place
// the cursor afterwards. m_textKeys is filled for a text order only and must stay parallel to
// m_visit, because seekBytes uses one index for both.
void WorkArea::buildVisit()
{
    m_visit.resize(size_t(recordCount()));
    std::iota(m_visit.begin(), m_visit.end(), 1);
    m_textKeys.clear();
    m_numericOrder = false;
    if (!m_table || m_orderField.isEmpty())
        return;
    const int field = m_table->fieldIndex(m_orderField);
    if (field < 0)
        return;
    const char type = m_table->fields()[size_t(field)].type;
    m_numericOrder = type == 'N' || type == 'F' || type == 'I' || type == 'Y' || type == 'B';
    const size_t n = m_visit.size();
    if (m_numericOrder) {
        std::vector<Decimal> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = m_table->value(int(i) + 1, field).asNumber();
        // Keys are indexed by record number less one. The stable sort keeps equal keys in stored
        // order, so a seek meets the lowest record number among them first.
        std::stable_sort(m_visit.begin(), m_visit.end(),
                         [&](int a, int b) { return keys[size_t(a - 1)] < keys[size_t(b - 1)]; });
    } else {
        std::vector<QByteArray> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = m_table->rawField(int(i) + 1, field);
        std::stable_sort(m_visit.begin(), m_visit.end(),
                         [&](int a, int b) { return keys[size_t(a - 1)] < keys[size_t(b - 1)]; });
        for (int r : m_visit)
            m_textKeys.push_back(keys[size_t(r - 1)]);
    }
}

void WorkArea::setOrder(const QString& field)
{
    if (!m_table)
        return;
    // Both are read before the rebuild because they depend on the old list. The end needs its own
    // case: with 5 records recno() is 6, which goTo refuses.
    const bool atEnd = eof();
    const int r = recno();
    // A field the table lacks removes the order, which is also how clearOrder works.
    m_orderField = m_table->hasField(field) ? field : QString();
    buildVisit();
    if (atEnd)
        m_pos = int(m_visit.size());
    else
        goTo(r);
}

void WorkArea::clearOrder()
{
    setOrder(QString());
}

bool WorkArea::seekBytes(const QByteArray& key)
{
    if (!m_table)
        return false;
    const int size = int(m_visit.size());
    if (m_orderField.isEmpty() || m_numericOrder) {
        // No text order: the first record in visiting order whose field begins with the key.
        const int field = m_table->fieldIndex(m_orderField.isEmpty() ? m_relKeyInChild : m_orderField);
        if (field < 0) {
            moveTo(size);
            return false;
        }
        // A numeric order compares numbers: the key is read as one, once.
        const Decimal number = m_numericOrder ? Decimal::parse(QString::fromLatin1(key)).value_or(Decimal())
                                              : Decimal();
        const QByteArray probe = key.left(m_table->fields()[size_t(field)].length);
        for (int p = 0; p < size; ++p) {
            const int r = m_visit[size_t(p)];
            const bool hit = m_numericOrder ? m_table->value(r, field).asNumber() == number
                                            : m_table->rawField(r, field).startsWith(probe);
            if (hit && passes(p)) {
                moveTo(p);
                return true;
            }
        }
        moveTo(size);
        return false;
    }
    // Compared as far as the key reaches (and no further than the field).
    const qsizetype width = m_textKeys.empty() ? 0 : m_textKeys.front().size();
    const QByteArray probe = key.left(width);
    auto it = std::lower_bound(m_textKeys.begin(), m_textKeys.end(), probe,
                               [&](const QByteArray& a, const QByteArray& b) { return a.left(b.size()) < b; });
    for (int p = int(it - m_textKeys.begin()); p < size && m_textKeys[size_t(p)].startsWith(probe); ++p) {
        if (passes(p)) {
            moveTo(p);
            return true;
        }
    }
    moveTo(size);
    return false;
}

bool WorkArea::seek(const QString& key)
{
    if (!m_table)
        return false;
    // Keys are compared as stored bytes, so the text must first be put into the table's own code
    // page.
    return seekBytes(encodeCodePage(key, m_table->codePage()));
}

void WorkArea::setRelation(const QString& keyField, int childArea)
{
    m_relKey = keyField;
    m_relChild = childArea;
    syncRelation();
}

void WorkArea::clearRelation()
{
    m_relKey.clear();
    m_relChild = 0;
}

void WorkArea::syncRelation()
{
    // Child number 0 means no relation, as areas count from 1.
    if (!m_relChild || !m_owner || !m_table || m_inSync)
        return;
    WorkArea* child = m_owner->area(m_relChild);
    if (!child || child == this || !child->isOpen())
        return;
    m_inSync = true;  // a circle of relations stops here
    followInto(*child);
    m_inSync = false;
}

void WorkArea::followInto(WorkArea& child)
{
    // Takes the child to its end when this area has no current record or lacks the key field, so
    // the child never keeps the match of an earlier record.
    if (eof()) {
        child.moveTo(int(child.m_visit.size()));
        return;
    }
    const int field = m_table->fieldIndex(m_relKey);
    if (field < 0) {
        child.moveTo(int(child.m_visit.size()));
        return;
    }
    QByteArray key = m_table->rawField(recno(), field);
    // The raw bytes are used as they are, trailing blanks included, and recoded only when the two
    // tables differ in code page.
    if (m_table->codePage() != child.m_table->codePage())
        key = encodeCodePage(decodeCodePage(key, m_table->codePage()), child.m_table->codePage());
    // Matters only to a child without an order; one with an order is searched on its order field,
    // whatever that field's name is.
    child.m_relKeyInChild = m_relKey;
    child.seekBytes(key);
}

void WorkArea::reset(std::unique_ptr<Table> table)
{
    m_table = std::move(table);
    m_filter = nullptr;
    m_orderField.clear();
    m_relKey.clear();
    m_relChild = 0;
    m_relKeyInChild.clear();
    m_inFilter = false;
    // Needs the new table and the cleared order field already in place; with no table the list
    // becomes empty.
    buildVisit();
    m_pos = 0;
}

WorkAreas::WorkAreas()
{
    for (int i = 0; i < kCount; ++i) {
        // Areas reach their child through this pointer, so the object must stay at its address.
        m_areas[size_t(i)].m_owner = this;
        m_areas[size_t(i)].m_number = i + 1;
    }
}

WorkArea* WorkAreas::area(int n)
{
    if (n < 1 || n > kCount)
        return nullptr;
    return &m_areas[size_t(n - 1)];
}

WorkArea* WorkAreas::area(QChar letter)
{
    const QChar c = letter.toLower();
    if (c < QLatin1Char('a') || c > QLatin1Char('a' + kCount - 1))
        return nullptr;
    return area(c.unicode() - 'a' + 1);
}

void WorkAreas::select(int n)
{
    // An invalid number leaves the selection unchanged, so current() has an area to refer to.
    if (area(n))
        m_selected = n;
}

bool WorkAreas::open(int n, const QString& path, OpenMode mode, QString* error)
{
    WorkArea* a = area(n);
    if (!a) {
        if (error)
            *error = QStringLiteral("No existe el área de trabajo %1.").arg(n);
        return false;
    }
    // Closing comes first, so a failed open leaves the area closed, not with its former table.
    close(n);
    std::unique_ptr<Table> t = Table::open(path, mode, error);
    if (!t)
        return false;
    a->reset(std::move(t));
    a->goTop();
    return true;
}

bool WorkAreas::close(int n, QString* error)
{
    WorkArea* a = area(n);
    if (!a)
        return true;
    for (WorkArea& other : m_areas) {
        if (other.m_relChild == n)
            other.clearRelation();
    }
    const bool ok = flush(n, error);
    a->reset(nullptr);
    return ok;
}

bool WorkAreas::flush(int n, QString* error)
{
    WorkArea* a = area(n);
    Table* t = a ? a->table() : nullptr;
    if (!t || t->flush())
        return true;
    if (error)
        *error = QStringLiteral("No se pudo llevar al disco la tabla %1.").arg(shownName(t->name()));
    return false;
}

void WorkAreas::close(int n)
{
    QString error;
    if (!close(n, &error))
        qWarning("%s", qPrintable(error));
}

void WorkAreas::closeAll()
{
    for (int n = 1; n <= kCount; ++n)
        close(n);
}

}  // namespace talvero
