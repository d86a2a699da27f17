/*
 * Turns two fixed tables of translation keys into lists of zone names in the language now
 * installed. The tables hold just the keys; the lookup happens at each call of timeZoneNames, so a
 * list fetched before a language change keeps its old names until it is fetched again. Position is
 * the only link between a name and its zone: entry i of the list comes from row i of the table, so
 * rows must not be sorted, dropped or inserted on their own. Compile-time checks tie both table
 * lengths to the shared constants.
 */
#include "TQ_TimeZoneNames.h"

#include "app/core/TQ_Constants.h"

#include <QCoreApplication>

namespace {

// The keys are the translation sources; every language file names the zones.
const char *const kByOffset[] = {
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone1"),  QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone2"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone3"),  QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone4"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone5"),  QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone6"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone7"),  QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone8"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone9"),  QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone10"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone11"), QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone12"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone13"), QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone14"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone15"), QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone16"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone17"), QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone18"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone19"), QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone20"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone21"), QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone22"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone23"), QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone24"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone25"), QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone26"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone27"), QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone28"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone29"),
};

// Rows count from 0 and keys from 1, so row 0 holds datetimeZone_x1 and row 78 holds
// datetimeZone_x79. The two tables are indexed apart: row 40 exists here but not in the table
// above, which ends at row 28. QT_TRANSLATE_NOOP leaves the bare literal in the array and merely
// marks it for Qt's translation tools, so nothing is translated while the program is starting up.
const char *const kNamed[] = {
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x1"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x2"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x3"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x4"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x5"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x6"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x7"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x8"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x9"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x10"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x11"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x12"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x13"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x14"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x15"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x16"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x17"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x18"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x19"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x20"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x21"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x22"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x23"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x24"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x25"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x26"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x27"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x28"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x29"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x30"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x31"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x32"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x33"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x34"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x35"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x36"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x37"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x38"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x39"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x40"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x41"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x42"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x43"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x44"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x45"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x46"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x47"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x48"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x49"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x50"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x51"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x52"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x53"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x54"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x55"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x56"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x57"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x58"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x59"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x60"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x61"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x62"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x63"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x64"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x65"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x66"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x67"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x68"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x69"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x70"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x71"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x72"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x73"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x74"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x75"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x76"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x77"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x78"),
    QT_TRANSLATE_NOOP("TQ_DAS_TimeSetWnd", "datetimeZone_x79"),
};

// The array's size divided by the size of one pointer gives its number of keys, here 29. A key too
// many or too few stops the build, but two swapped keys go unnoticed and would show each zone
// under the other's name.
static_assert(sizeof(kByOffset) / sizeof(kByOffset[0]) == TIME_ZONE_COUNT, "one name per row");
// The same check for the 79 keys of the longer table. Adding a zone means adding its key and
// raising the constant together, and giving the new key a text in the language files.
static_assert(sizeof(kNamed) / sizeof(kNamed[0]) == NAMED_TIME_ZONE_COUNT, "one name per row");

} // namespace

// Builds a new list at each call and keeps nothing between calls. The flag has to name the table
// whose row numbers the caller works with: a row such as 50 taken from the named table lies past
// the end of the 29-entry list.
QStringList timeZoneNames(bool namedTable)
{
    QStringList names;
    if (namedTable) {
        // When no translation is found, translate() gives back the key itself. Such a row then
        // reads "datetimeZone_x5", say, but it still takes its place, so the rows after it don't
        // shift.
        for (const char *key : kNamed)
            names << QCoreApplication::translate("TQ_DAS_TimeSetWnd", key);
    } else {
        // The context string must be the same as the one in the table's macros. With another one
        // the lookup would find nothing and the raw keys would show.
        for (const char *key : kByOffset)
            names << QCoreApplication::translate("TQ_DAS_TimeSetWnd", key);
    }
    return names;
}
