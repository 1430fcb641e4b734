// The object-literal reader: what it reads, what it refuses, and that hostile
// text ends in a refusal rather than a crash or a hang.
#include "params/ParameterFile.h"
#include "platform/ObjectLiteral.h"

#include <QtTest>

namespace {

// Gives one string for each of three outcomes, so every reads_data row can fit a single expected
// column: std::nullopt when evaluate refuses the whole expression, "<missing>" when the object has
// no such key, and "<no text>" when the property exists but text() has nothing to give.
std::optional<QString> valueOf(const QString &expression, const QString &key)
{
    const std::optional<objlit::Value> value = objlit::evaluate(expression);
    if (!value)
        return std::nullopt;
    const objlit::Value *property = value->property(key);
    if (!property)
        return QStringLiteral("<missing>");
    return property->text().value_or(QStringLiteral("<no text>"));
}

// Builds the text the program writes for a parameter set, with three fields set and the three
// identity strings, so that the reader is checked against real saved output and not only
// hand-written literals.
QString saveText()
{
    ParameterSet set;
    set.CoarseControlUp = 15;
    set.PulseDelay = 25;
    set.pswd = {1, 2, 3, 4};
    return params::BuildFileText(set, {QStringLiteral("DMK--0042"), QStringLiteral("S123"), QStringLiteral("V4.1")});
}

} // namespace

class tst_ObjectLiteral : public QObject
{
    Q_OBJECT
private slots:
    void reads_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // Every expression in these tests is an object wrapped in parentheses, so the saved text
        // is given the same wrapping before it is read.
        const QString saved = QLatin1Char('(') + saveText() + QLatin1Char(')');
        // clang-format off
        QTest::newRow("saved: first key") << saved << "ModelNo" << "DMK--0042";
        // CoarseControlUp was set to 15 in saveText and reads back as the text "15".
        QTest::newRow("saved: word") << saved << "CoarseControlUp" << "15";
        // The four password digits {1, 2, 3, 4} read back joined as one string, "1234".
        QTest::newRow("saved: password") << saved << "pswd" << "1234";
        QTest::newRow("saved: last key") << saved << "PressurePumpOff" << "0";
        // Key lookup is case-sensitive: "pswD" differs from "pswd" only in case and is not found.
        QTest::newRow("saved: not a key") << saved << "pswD" << "<missing>";

        QTest::newRow("bare number") << "({'a': 15})" << "a" << "15";
        // Numbers come back through the number formatting, not as typed: 1.50 loses its trailing
        // zero and 1e3 becomes "1000".
        QTest::newRow("bare fraction") << "({'a': 1.50})" << "a" << "1.5";
        QTest::newRow("bare negative") << "({'a': -5})" << "a" << "-5";
        // A sign may stand apart from its number, and two separate signs cancel; "--5" without the
        // blank is refused below as a decrement.
        QTest::newRow("sign, blank, number") << "({'a': - 5})" << "a" << "-5";
        QTest::newRow("plus sign") << "({'a': +5})" << "a" << "5";
        QTest::newRow("two signs") << "({'a': - -5})" << "a" << "5";
        QTest::newRow("exponent") << "({'a': 1e3})" << "a" << "1000";
        // 0x1F is 16 + 15 = 31.
        QTest::newRow("hexadecimal") << "({'a': 0x1F})" << "a" << "31";
        QTest::newRow("leading point") << "({'a': .5})" << "a" << "0.5";
        QTest::newRow("trailing point") << "({'a': 5.})" << "a" << "5";
        // A leading zero does not make the number octal: 010 reads as ten.
        QTest::newRow("leading zeros read decimal") << "({'a': 010})" << "a" << "10";
        // 1e400 is beyond the double range and becomes infinity, shown as "Infinity"; 1e-400
        // underflows to 0 in the next row.
        QTest::newRow("huge") << "({'a': 1e400})" << "a" << "Infinity";
        QTest::newRow("tiny") << "({'a': 1e-400})" << "a" << "0";

        QTest::newRow("double quotes") << "({\"a\": \"x y\"})" << "a" << "x y";
        QTest::newRow("identifier key") << "({a: 'x'})" << "a" << "x";
        // A numeric key is turned into its number text, so the key written 1.50 is found as "1.5".
        QTest::newRow("numeric key") << "({1.50: 'x'})" << "1.5" << "x";
        QTest::newRow("empty string") << "({'a': ''})" << "a" << "";
        QTest::newRow("true") << "({'a': true})" << "a" << "true";
        // null, objects and arrays are read as values but have no text form, so valueOf reports
        // "<no text>" instead of a refusal.
        QTest::newRow("null has no text") << "({'a': null})" << "a" << "<no text>";
        QTest::newRow("object has no text") << "({'a': {'b': 1}})" << "a" << "<no text>";
        QTest::newRow("array has no text") << "({'a': [1, 2]})" << "a" << "<no text>";

        QTest::newRow("escaped single quote") << "({'a': 'it\\'s'})" << "a" << "it's";
        QTest::newRow("escaped double quote") << "({\"a\": \"say \\\"hi\\\"\"})" << "a" << "say \"hi\"";
        QTest::newRow("other quote unescaped") << "({'a': \"it's\"})" << "a" << "it's";
        // \x22 gives a double quote and \x41 gives "A", so the expected text is a quote followed
        // by A.
        QTest::newRow("hex escape") << "({'a': '\\x22\\x41'})" << "a" << "\"A";
        QTest::newRow("unicode escape") << "({'a': '\\u00e9'})" << "a" << QString(QChar(0xE9));
        QTest::newRow("backslash") << "({'a': 'a\\\\b'})" << "a" << "a\\b";
        QTest::newRow("control escapes") << "({'a': '\\t\\n'})" << "a" << "\t\n";
        // An escape with no special meaning gives the character itself.
        QTest::newRow("plain character escape") << "({'a': '\\q'})" << "a" << "q";
        // A backslash followed by CR LF joins the lines; the backslash and both line-break
        // characters are all dropped.
        QTest::newRow("line continuation") << "({'a': 'x\\\r\ny'})" << "a" << "xy";

        // Blanks, tabs and CR LF are allowed before and after every token, including outside the
        // parentheses.
        QTest::newRow("blanks everywhere") << " ( \t{ 'a' \r\n : \t '1' , 'b' :2 } ) \n" << "b" << "2";
        QTest::newRow("no blanks") << "({'a':'1','b':2})" << "a" << "1";
        QTest::newRow("nested parentheses") << "((({'a': 1})))" << "a" << "1";
        QTest::newRow("parenthesised value") << "({'a': (7)})" << "a" << "7";
        QTest::newRow("trailing comma") << "({'a': 1,})" << "a" << "1";
        // A repeated key is not an error; the value written last is the one kept.
        QTest::newRow("later duplicate wins") << "({'a': 1, 'a': 2})" << "a" << "2";
        // clang-format on
    }
    void reads()
    {
        QFETCH(QString, expression);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const std::optional<QString> value = valueOf(expression, key);
        // The expression is printed with the failure, so a refusal names the row that failed.
        QVERIFY2(value.has_value(), qPrintable(expression));
        QCOMPARE(*value, expected);
    }

    // Each of these must make evaluate return no value at all; none of them may give a partial
    // result.
    void refuses_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "  ";
        QTest::newRow("empty parentheses") << "()";
        QTest::newRow("unclosed object") << "({'a': 1)";
        QTest::newRow("unclosed parenthesis") << "({'a': 1}";
        QTest::newRow("missing colon") << "({'a' 1})";
        QTest::newRow("missing value") << "({'a': })";
        QTest::newRow("missing comma") << "({'a': 1 'b': 2})";
        QTest::newRow("double comma") << "({'a': 1,, 'b': 2})";
        QTest::newRow("lone comma") << "({,})";
        QTest::newRow("unterminated string") << "({'a': 'x})";
        QTest::newRow("mismatched quotes") << "({'a': \"x'})";
        // A raw line break ends the string in error, unlike the escaped line continuation that
        // reads accepts.
        QTest::newRow("line break in string") << "({'a': 'x\ny'})";
        QTest::newRow("bad hex escape") << "({'a': '\\x4'})";
        QTest::newRow("bad unicode escape") << "({'a': '\\u12G4'})";
        // An octal escape is refused, although an unknown letter escape such as \q is accepted.
        QTest::newRow("octal escape") << "({'a': '\\12'})";
        QTest::newRow("backslash at the end") << "({'a': '\\";
        QTest::newRow("text after the literal") << "({'a': 1}) x";
        // Only one parenthesised literal is read; anything after its closing parenthesis refuses
        // the whole input.
        QTest::newRow("statement after") << "({'a': 1});alert(1)";
        QTest::newRow("call") << "({'a': f()})";
        QTest::newRow("sum") << "({'a': 1+2})";
        QTest::newRow("string concatenation") << "({'a': 'x' + 'y'})";
        // "--5" is refused as one token, while "- -5" with a blank is read as two signs.
        QTest::newRow("decrement") << "({'a': --5})";
        QTest::newRow("sign before a string") << "({'a': -'5'})";
        // A number must not run straight into letters.
        QTest::newRow("number then letters") << "({'a': 3in})";
        QTest::newRow("hex without digits") << "({'a': 0x})";
        QTest::newRow("exponent without digits") << "({'a': 1e})";
        QTest::newRow("two points") << "({'a': 1.2.3})";
        QTest::newRow("undefined") << "({'a': undefined})";
        QTest::newRow("NaN") << "({'a': NaN})";
        QTest::newRow("function") << "({'a': function(){}})";
        QTest::newRow("array hole") << "({'a': [1,,2]})";
        // A negative number is refused as a key, although it is accepted as a value.
        QTest::newRow("negative key") << "({-1: 'x'})";
        QTest::newRow("key path as key") << "({a.b: 1})";
        // Comments are not skipped as blanks.
        QTest::newRow("comment") << "({'a': 1 /* x */})";
        QTest::newRow("truer") << "({'a': truer})";
        // A NUL character between the closing brace and parenthesis is not taken as a blank.
        QTest::newRow("nul character") << QStringLiteral("({'a': 1}") + QChar(0) + QStringLiteral(")");
    }
    void refuses()
    {
        QFETCH(QString, expression);
        QVERIFY(!objlit::evaluate(expression).has_value());
    }

    // Every cut of a saved text, short of the whole, is refused.
    void refusesEveryTruncation()
    {
        const QString text = saveText();
        // Each prefix length from 0 up to one short of the whole is tried; n = 0 gives "()", which
        // is refused as well.
        for (qsizetype n = 0; n < text.size(); ++n) {
            const QString expression = QLatin1Char('(') + text.left(n) + QLatin1Char(')');
            QVERIFY2(!objlit::evaluate(expression).has_value(), qPrintable(expression));
        }
        // The whole text must still be read, so the refusals above come from the cuts and not from
        // the wrapping.
        QVERIFY(objlit::evaluate(QLatin1Char('(') + text + QLatin1Char(')')).has_value());
    }

    void boundsLengthAndNesting_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("read");
        // Default Limits, so the rows follow the limits evaluate uses when it is given none.
        const objlit::Limits limits;

        QString atLimit = QStringLiteral("({'a': '");
        // Prefix of 8 characters plus filler plus the 3-character "'})" makes the expression
        // exactly maxLength long; with a maxLength of 100 the filler would be 100 - 8 - 3 = 89
        // x's.
        atLimit += QString(limits.maxLength - atLimit.size() - 3, QLatin1Char('x')) + QStringLiteral("'})");
        QTest::newRow("string up to the length limit") << atLimit << true;
        // Inserting at position 8, just inside the opening quote, adds one character and so goes
        // one past the limit.
        QTest::newRow("one character more") << QString(atLimit).insert(8, QLatin1Char('x')) << false;
        // The literal is valid apart from the padding, so the refusal comes from length alone.
        QTest::newRow("a megabyte of blanks")
            << QStringLiteral("({'a': 1}") + QString(1 << 20, QLatin1Char(' ')) + QLatin1Char(')') << false;

        // Four thousand distinct keys, then 'a' at the end, so the check in boundsLengthAndNesting
        // finds it.
        QString manyKeys = QStringLiteral("({");
        for (int i = 0; i < 4000; ++i)
            manyKeys += QStringLiteral("k%1: %1, ").arg(i);
        QTest::newRow("four thousand keys") << manyKeys + QStringLiteral("'a': 1})") << true;
        // Six thousand repeats of one key, with the later-wins rule applied each time, are still
        // accepted.
        QString sameKey = QStringLiteral("({");
        for (int i = 0; i < 6000; ++i)
            sameKey += QStringLiteral("a: %1, ").arg(i);
        QTest::newRow("one key six thousand times") << sameKey + QStringLiteral("'a': 1})") << true;

        auto nested = [](int depth) {
            // depth - 1 parentheses around one object, so the braces count as one level: nested(3)
            // is "(({'a': 1}))".
            return QString(depth - 1, QLatin1Char('(')) + QStringLiteral("{'a': 1}")
                + QString(depth - 1, QLatin1Char(')'));
        };
        // clang-format off
        QTest::newRow("nesting at the limit") << nested(limits.maxDepth) << true;
        QTest::newRow("nesting one deeper") << nested(limits.maxDepth + 1) << false;
        // These three inputs are never closed, so each must end in a refusal however deep the
        // openings go.
        QTest::newRow("thirty thousand parentheses") << QString(30000, QLatin1Char('(')) << false;
        QTest::newRow("thirty thousand brackets") << QStringLiteral("({'a': ") + QString(30000, QLatin1Char('[')) << false;
        QTest::newRow("nested objects") << QStringLiteral("(") + QStringLiteral("{'a': ").repeated(10000) << false;
        // Thirty thousand signs are accepted, so signs do not count toward the nesting limit.
        QTest::newRow("signs") << QStringLiteral("({'a': ") + QStringLiteral("- ").repeated(30000) + QStringLiteral("1})") << true;
        QTest::newRow("unterminated long string") << QStringLiteral("({'a': '") + QString(60000, QLatin1Char('y')) << false;
        // clang-format on
    }
    void boundsLengthAndNesting()
    {
        QFETCH(QString, expression);
        QFETCH(bool, read);
        const std::optional<objlit::Value> value = objlit::evaluate(expression);
        QCOMPARE(value.has_value(), read);
        // An accepted expression must also have its 'a' property, not just some value.
        if (read)
            QVERIFY(value->property(QStringLiteral("a")));
    }

    // Numbers come back the way script shows them.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        // Minus zero is shown as "0", not "-0".
        QTest::newRow("minus zero") << -0.0 << "0";
        QTest::newRow("integer") << 32767.0 << "32767";
        QTest::newRow("negative") << -2.0 << "-2";
        QTest::newRow("fraction") << 1.5 << "1.5";
        // The shortest digit string that reads back to the same double, so 0.1 + 0.2 shows its
        // last-digit error.
        QTest::newRow("shortest") << 0.1 + 0.2 << "0.30000000000000004";
        // The switch to exponent form comes between 1e-6 and 1e-7 for small numbers and between
        // 1e20 and 1e21 for large ones, as in JavaScript's number-to-string rules.
        QTest::newRow("small plain") << 0.000001 << "0.000001";
        QTest::newRow("small exponent") << 1e-7 << "1e-7";
        QTest::newRow("large plain") << 1e20 << "100000000000000000000";
        QTest::newRow("large exponent") << 1e21 << "1e+21";
        QTest::newRow("digits and exponent") << 1.25e30 << "1.25e+30";
        QTest::newRow("largest") << 1.7976931348623157e308 << "1.7976931348623157e+308";
        QTest::newRow("infinity") << qInf() << "Infinity";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(objlit::numberText(value), expected);
    }
};

// No QApplication is created; these tests build no widgets.
QTEST_APPLESS_MAIN(tst_ObjectLiteral)
#include "tst_object_literal.moc"
