#include "App/Meetings/MeetingLink.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <random>

using namespace Qt::StringLiterals;

static MeetingLink zoom(const QString& address)
{
    return { address, u"Zoom"_s };
}

static QString addressIn(const QString& text)
{
    const auto found = findMeetingLink({ text });
    return found ? found->address : QString();
}

static QString serviceOf(const QString& address)
{
    const auto found = findMeetingLink({ address });
    return found ? found->service : QString();
}

// What the search is defined by; its time is quadratic.
static const QRegularExpression& definition()
{
    static const QRegularExpression pattern(
        u"https?://[^\\s<>\"')\\]]*"
        "(?:zoom\\.us|zoomgov\\.com|meet\\.google\\.com|teams\\.microsoft\\.com|teams\\.live\\.com)"
        "[^\\s<>\"')\\]]*"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

static QString glued(const QStringList& pieces, std::mt19937& random)
{
    QString text;
    for (int left = 12; left > 0; --left)
        text += pieces[static_cast<qsizetype>(random() % static_cast<unsigned>(pieces.size()))];
    return text;
}

static QString megabyteOf(const QString& piece)
{
    return piece.repeated(1'000'000 / piece.size());
}

class MeetingLinkTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thereIsNoneInNoText()
    {
        QVERIFY(!findMeetingLink({}));
        QVERIFY(!findMeetingLink({ std::nullopt, std::nullopt, std::nullopt }));
        QVERIFY(!findMeetingLink({ QString(), u""_s, u"Room 4"_s }));
    }

    void findsEachServiceAndNamesIt_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("service");
        QTest::newRow("Zoom") << u"https://us02web.zoom.us/j/1?pwd=a.1"_s << u"Zoom"_s;
        QTest::newRow("Zoom for government") << u"https://zoomgov.com/j/1"_s << u"Zoom"_s;
        QTest::newRow("Meet") << u"https://meet.google.com/abc-defg-hij"_s << u"Meet"_s;
        QTest::newRow("Teams at work") << u"https://teams.microsoft.com/l/x"_s << u"Teams"_s;
        QTest::newRow("Teams at home") << u"https://teams.live.com/meet/9"_s << u"Teams"_s;
        QTest::newRow("not secured") << u"http://zoom.us/j/1"_s << u"Zoom"_s;
        QTest::newRow("in capitals") << u"HTTPS://MEET.GOOGLE.COM/ABC"_s << u"Meet"_s;
        QTest::newRow("Teams in capitals") << u"HTTP://TEAMS.MICROSOFT.COM/L"_s << u"Teams"_s;
        QTest::newRow("Zoom in capitals") << u"Http://ZOOM.us/J"_s << u"Zoom"_s;
        QTest::newRow("with long s") << u"http\u017F://zoom.u\u017F/j/1"_s << u"Zoom"_s;
        QTest::newRow("host alone") << u"https://zoom.us"_s << u"Zoom"_s;
        QTest::newRow("host and comma") << u"https://zoom.us,"_s << u"Zoom"_s;
    }

    void findsEachServiceAndNamesIt()
    {
        QFETCH(QString, address);
        QFETCH(QString, service);
        QCOMPARE(findMeetingLink({ address }), (MeetingLink { address, service }));
    }

    void takesNoOtherAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no scheme") << u"meet.google.com/abc-defg-hij"_s;
        QTest::newRow("half a scheme")
            << u"//zoom.us/j/1 ttps://zoom.us ttp://zoom.us s://zoom.us"_s;
        QTest::newRow("another scheme") << u"zoommtg://zoom.us/join ftp://zoom.us/j"_s;
        QTest::newRow("scheme without slashes") << u"https:zoom.us/j/1 https:/zoom.us"_s;
        QTest::newRow("the scheme's letters alone") << u"httpsx://zoom.us/j/1"_s;
        QTest::newRow("another letter for a dot") << u"https://zoom-us/j/1 https://zoomxus"_s;
        QTest::newRow("an encoded dot") << u"https://a.example/zoom%2Eus"_s;
        QTest::newRow("half a host") << u"https://zoom.u"_s;
        QTest::newRow("host before the scheme") << u"zoom.us,https://a.example"_s;
        QTest::newRow("host after the address") << u"https://a.example zoom.us"_s;
        QTest::newRow("a control character for a dot") << u"https://zoom\u000Eus/j/1"_s;
        QTest::newRow("a dotless i") << u"https://teams.l\u0131ve.com/meet"_s;
        QTest::newRow("full width") << u"https://\uFF5Aoom.us/j/1"_s;
    }

    void takesNoOtherAddress()
    {
        QFETCH(QString, text);
        QCOMPARE(addressIn(text), QString());
    }

    void theServiceMayBeMentionedAnywhere_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("service");
        QTest::newRow("path") << u"https://a.example/zoom.us"_s << u"Teams"_s;
        QTest::newRow("query") << u"https://a.example/?to=meet.google.com"_s << u"Teams"_s;
        QTest::newRow("within a word") << u"https://notzoom.us/j"_s << u"Zoom"_s;
        QTest::newRow("within a host") << u"https://zoom.us.a.example/"_s << u"Zoom"_s;
        QTest::newRow("another's query")
            << u"https://www.google.com/url?q=https://zoom.us/j"_s << u"Meet"_s;
        QTest::newRow("Zoom's query") << u"https://zoom.example/?to=teams.live.com"_s << u"Zoom"_s;
        QTest::newRow("Zoom before Google")
            << u"https://zoom.google.example/teams.live.com"_s << u"Zoom"_s;
        QTest::newRow("fragment") << u"https://a.example#zoom.us"_s << u"Teams"_s;
        QTest::newRow("user") << u"https://zoom.us@a.example/"_s << u"Teams"_s;
        QTest::newRow("no host") << u"https:///zoom.us/j"_s << u"Teams"_s;
        QTest::newRow("nothing but a query") << u"https://?zoom.us"_s << u"Teams"_s;
        QTest::newRow("two at once") << u"https://a.example,https://zoom.us"_s << u"Teams"_s;
    }

    void theServiceMayBeMentionedAnywhere()
    {
        QFETCH(QString, address);
        QFETCH(QString, service);
        QCOMPARE(findMeetingLink({ address }), (MeetingLink { address, service }));
    }

    void theHostIsWithoutUserAndPort()
    {
        QCOMPARE(serviceOf(u"https://google:zoom@teams.live.com:8090/meet"_s), u"Teams"_s);
        QCOMPARE(serviceOf(u"https://a@zoom@teams.live.com:/j"_s), u"Teams"_s);
        QCOMPARE(serviceOf(u"https://meet.google.com?@zoom.us"_s), u"Meet"_s);
        QCOMPARE(serviceOf(u"https://meet.google.com#@zoom.us"_s), u"Meet"_s);
    }

    void theAddressEndsBeforeWhatEncloses_data()
    {
        QTest::addColumn<QString>("end");
        const auto ends = u"<>\"')]"_s;
        for (const QChar end : ends)
            QTest::newRow(qPrintable(QString(end))) << QString(end) + u"x"_s;
        const auto spaces = u"\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005"
                            u"\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000"_s;
        for (const QChar space : spaces)
            QTest::addRow("U+%04X", space.unicode()) << QString(space) + u"x"_s;
    }

    void theAddressEndsBeforeWhatEncloses()
    {
        QFETCH(QString, end);
        QCOMPARE(addressIn(u"https://zoom.us/j/1"_s + end), u"https://zoom.us/j/1"_s);
        QCOMPARE(addressIn(u"https://"_s + end + u"zoom.us/j/1"_s), QString());
    }

    void theAddressRunsOnThroughAllElse_data()
    {
        QTest::addColumn<QString>("rest");
        for (const QChar character : u"([{}`,;.!|\\^~*%&$=+@#_"_s)
            QTest::newRow(qPrintable(QString(character))) << QString(character);
        // No white space, though some take them for it.
        for (const QChar character : u"\u001C\u001F\u180E\u200B\u2060\uFEFF\u0084\u0086"_s)
            QTest::addRow("U+%04X", character.unicode()) << QString(character);
        QTest::newRow("zero") << QString(QChar(u'\0'));
        QTest::newRow("a pair") << u"\U0001F4DE"_s;
        QTest::newRow("half a pair") << QString(QChar(0xDC00));
    }

    void theAddressRunsOnThroughAllElse()
    {
        QFETCH(QString, rest);
        const auto address = u"https://zoom.us/j/1"_s + rest + u"x"_s;
        QCOMPARE(addressIn(address + u" x"_s), address);
    }

    void theFirstAddressThatMentionsAServiceIsTaken()
    {
        QCOMPARE(
            addressIn(u"See https://a.example, then https://zoom.us/j/1 or https://zoom.us/j/2"_s),
            u"https://zoom.us/j/1"_s);
        QCOMPARE(
            addressIn(u"[https://zoom.us/j/1](https://zoom.us/j/2)"_s), u"https://zoom.us/j/1"_s);
    }

    void theAddressBeginsAtTheFirstOfSeveralGluedSchemes()
    {
        QCOMPARE(addressIn(u"xhttp://a,https://zoom.us"_s), u"http://a,https://zoom.us"_s);
        QCOMPARE(addressIn(u"httphttps://zoom.us"_s), u"https://zoom.us"_s);
        QCOMPARE(addressIn(u"://x://http://zoom.us"_s), u"http://zoom.us"_s);
    }

    void theTextsAreSearchedInTheirOrder()
    {
        const auto first = u"https://zoom.us/j/1"_s;
        const auto second = u"https://zoom.us/j/2"_s;
        QCOMPARE(findMeetingLink({ first, second }), zoom(first));
        QCOMPARE(findMeetingLink({ std::nullopt, second, first }), zoom(second));
        QCOMPARE(findMeetingLink({ u"https://a.example"_s, second }), zoom(second));
    }

    void anAddressThatCannotBeUnderstoodGivesWayToTheNextText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("port of letters") << u"https://zoom.us:room/j"_s;
        QTest::newRow("signed port") << u"https://zoom.us:-1/j"_s;
        QTest::newRow("two ports") << u"https://zoom.us:1:2/j"_s;
        QTest::newRow("another script's digits") << u"https://zoom.us:\u0661/j"_s;
        QTest::newRow("half a bracket") << u"https://[zoom.us/j"_s;
        QTest::newRow("half a numeric host") << u"https://[::1/zoom.us"_s;
    }

    void anAddressThatCannotBeUnderstoodGivesWayToTheNextText()
    {
        QFETCH(QString, address);
        const auto other = u"https://zoom.us/j/2"_s;
        QCOMPARE(findMeetingLink({ address, other }), zoom(other));
        // Not to the next address of the same text.
        QVERIFY(!findMeetingLink({ address + u' ' + other }));
    }

    void halfAPairOfSurrogatesHidesNoLink()
    {
        const auto link = u"https://zoom.us/j/1"_s;
        for (const char16_t half : { u'\xD800', u'\xDC00' })
            QCOMPARE(addressIn(QChar(half) + link + u' ' + QChar(half)), link);
    }

    void agreesWithItsDefinition()
    {
        QVERIFY2(definition().isValid(), qPrintable(definition().errorString()));
        const QStringList pieces = { u"http"_s, u"HTTPS"_s, u"s"_s, u"\u017F"_s, u"://"_s, u":"_s,
            u"/"_s, u"zoom"_s, u".us"_s, u"Zoom.US"_s, u"gov.com"_s, u"meet.google.com"_s,
            u"teams"_s, u".microsoft.com"_s, u".live.com"_s, u"."_s, u" "_s, u"\u3000"_s, u"<"_s,
            u")"_s, u"a"_s, u"http://"_s, u"https://"_s, u"\U0001F4DE"_s };
        std::mt19937 random; // Seeded alike in each run.
        int found = 0;
        for (int i = 0; i < 20'000; ++i) {
            const auto text = glued(pieces, random);
            const auto match = definition().match(text);
            const auto address = addressIn(text);
            // Whether a match can be understood is another matter.
            if (address.isEmpty() && match.captured().count(u':') > 1)
                continue;
            QCOMPARE(address, match.captured());
            found += match.hasMatch() ? 1 : 0;
        }
        QVERIFY(found > 1000);
    }

    void aLinkIsFoundAtTheEndOfAMegabyte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("notes") << megabyteOf(u"See https://a.example/b at 10:30.\n"_s);
        QTest::newRow("glued addresses") << megabyteOf(u"http://a,"_s) + u' ';
        QTest::newRow("one long address") << u"http://"_s + megabyteOf(u"a"_s) + u' ';
        QTest::newRow("half a host") << u"http://"_s + megabyteOf(u"zoom.u"_s) + u' ';
        QTest::newRow("half a host at each start") << megabyteOf(u"http://zoom.u"_s) + u' ';
        QTest::newRow("half a longer host") << megabyteOf(u"http://teams.microsoft.co"_s) + u' ';
        QTest::newRow("host before") << u"zoom.us"_s + megabyteOf(u"http://"_s) + u' ';
        QTest::newRow("dots") << u"http://"_s + megabyteOf(u"."_s) + u' ';
        QTest::newRow("marks") << megabyteOf(u"://"_s) + u' ';
        QTest::newRow("spaces") << megabyteOf(u" "_s);
    }

    void aLinkIsFoundAtTheEndOfAMegabyte()
    {
        QFETCH(QString, text);
        const auto link = u"https://zoom.us/j/1"_s;
        QElapsedTimer taken;
        taken.start();
        QCOMPARE(addressIn(text + link), link);
        // Squared it would take minutes.
        QVERIFY2(taken.elapsed() < 5000, qPrintable(QString::number(taken.elapsed())));
    }

    void anAddressMayBeAMegabyteLong_data()
    {
        QTest::addColumn<QString>("address");
        const auto megabyte = megabyteOf(u"a"_s);
        QTest::newRow("before the host") << u"https://"_s + megabyte + u".zoom.us"_s;
        QTest::newRow("after the host") << u"https://zoom.us/"_s + megabyte;
        QTest::newRow("within the user") << u"https://"_s + megabyte + u"@zoom.us"_s;
    }

    void anAddressMayBeAMegabyteLong()
    {
        QFETCH(QString, address);
        const auto found = findMeetingLink({ address });
        QVERIFY(found == zoom(address));
    }
};

QTEST_GUILESS_MAIN(MeetingLinkTest)
#include "MeetingLinkTest.moc"
