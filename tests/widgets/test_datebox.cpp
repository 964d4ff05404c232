// The date box: the program's short form shown, dd/mm/aa and dd/mm/aaaa taken, and a date it
// cannot read never taken.

#include "platform/widgets/DateBox.h"
#include "support/TestApplication.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace talvero {
namespace {

TEST(DateBox, TakesWhatItCanReadAndShowsTheLastDateItTookOtherwise)
{
    test::ensureApplication();
    DateBox box;
    QSignalSpy edited(&box, &DateBox::dateEdited);
    box.setDate(QDate(2024, 3, 5));
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(box.text(), QStringLiteral("5/3/24"));

    box.setText(QStringLiteral("no es fecha"));
    box.commit();
    EXPECT_EQ(box.date(), QDate(2024, 3, 5));
    EXPECT_EQ(box.text(), QStringLiteral("5/3/24"));
    EXPECT_EQ(edited.count(), 0);

    box.setText(QStringLiteral("19/04/2024"));
    box.commit();
    EXPECT_EQ(box.date(), QDate(2024, 4, 19));
    EXPECT_EQ(box.text(), QStringLiteral("19/4/24"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.takeFirst().at(0).toDate(), QDate(2024, 4, 19));

    box.clear();
    box.commit();
    EXPECT_TRUE(box.date().isNull());
    ASSERT_EQ(edited.count(), 1);
    EXPECT_TRUE(edited.takeFirst().at(0).toDate().isNull());

    // A date shown and not touched stays as it is, even where its two-digit year would read
    // as another century.
    box.setDate(QDate(1950, 6, 1));
    box.commit();
    EXPECT_EQ(box.date(), QDate(1950, 6, 1));
    EXPECT_EQ(edited.count(), 0);
}

}  // namespace
}  // namespace talvero
