/*
 * Checks the translation table and the functions that choose a language, fill in texts and word
 * errors for the user. An English text is its own key, so English has no table, and a text outside
 * the table comes back in English. Some tests walk the whole table for completeness and form,
 * while data-driven ones pin single results. The chosen language and the default locale are shared
 * by the whole process, so init() saves the locale and cleanup() resets both after each test.
 */
#include "l10n/l10n.h"

#include <QRegularExpression>
#include <QTest>

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The languages that have a table. A new language has to be added here and to allLanguages by
// hand, or the loops below pass over it.
constexpr std::array translatedLanguages{AppLanguage::ar, AppLanguage::fr, AppLanguage::es};
constexpr std::array allLanguages{AppLanguage::en, AppLanguage::ar, AppLanguage::fr, AppLanguage::es};

// The expression is compiled once and shared. It needs at least one word character between the
// braces, so "{code}" matches but "{}" and "{a b}" do not.
const QRegularExpression &placeholderPattern()
{
    static const QRegularExpression placeholder(u"\\{\\w+\\}"_s);
    return placeholder;
}

// Repeated names are kept, so a translation that uses a placeholder twice differs from a key that
// uses it once.
QStringList placeholdersOf(const QString &text)
{
    QStringList names;
    for (const auto &match : placeholderPattern().globalMatch(text))
        names.append(match.captured());
    // Sorting makes the comparison independent of word order, since a translation may move its
    // placeholders.
    names.sort();
    return names;
}

// Data rows hold languages by name, which keeps them readable. Callers that dereference the result
// must pass a known name; an empty one serves as "nothing stored" in resolveLanguage().
std::optional<AppLanguage> languageNamed(const QString &name)
{
    return enumFromName<AppLanguage>(name);
}

// Must equal the table's key to the character: exactKeys() looks it up, and the error test relies
// on its translation.
const QString refusedKey = u"The provider refused the request (error {code}). Your line may be blocked, "
                           u"expired, or not allowed to download M3U."_s;
const QString accountWorksKey = u"Your account itself works: the same server accepts it through Xtream "
                                u"Codes, so only the M3U download is refused."_s;
// Builds an exception as the error tests need it: the text with a number for {code}, and further
// texts that are to follow it in the message.
PlaylistException failure(const QString &text, int code, const QStringList &more)
{
    PlaylistException::Options options;
    options.args = {{u"code"_s, code}};
    options.more = more;
    return PlaylistException(text, options);
}

// The answer for failures that are not a PlaylistException. It is kept out of the table, so it
// reads the same in each language.
const QString genericFailure = u"Something went wrong. Try again."_s;

} // namespace

class TestL10n : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, while the default locale is still untouched by it.
    void init() { _defaultLocale = QLocale(); }
    void cleanup()
    {
        // No value means that the interface follows the default locale again. Cleanup also runs
        // after a failed check, so tests may leave a language set.
        l10n::setUiLanguage(std::nullopt);
        QLocale::setDefault(_defaultLocale);
    }

    void tableHasEveryKeyInEveryLanguage()
    {
        const QStringList &keys = l10n::translationKeys();
        // An exact count, so adding or removing a key means changing this number. The next check
        // turns the list into a set and so finds duplicates.
        QCOMPARE(keys.size(), 211);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        QVERIFY(l10n::translations(AppLanguage::en).isEmpty());
        for (AppLanguage language : translatedLanguages) {
            const auto &table = l10n::translations(language);
            // Equal size, together with a text for each distinct key, also rules out surplus
            // entries in the table.
            QCOMPARE(table.size(), keys.size());
            for (const QString &key : keys)
                QVERIFY2(!table.value(key).trimmed().isEmpty(), qPrintable(enumName(language) + u": "_s + key));
        }
        // If this text became a key, the expectation of untranslated wording in
        // errorMessageOfOtherFailures() would no longer be sound.
        QVERIFY(!keys.contains(genericFailure));
    }

    // Texts other parts of the program write character for character.
    void exactKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("invalid link") << u"This is not a valid playlist link. It should look like "
                                         u"http://example.com/playlist.m3u"_s;
        // Many of these rows hold a character that is easily replaced by a lookalike: a line
        // break, a dash, a middle dot or a one-character ellipsis. With one character changed the
        // lookup misses and the text stays English.
        QTest::newRow("favorites line break") << u"No favorites yet.\nTap the heart, or long-press any "
                                                 u"channel or poster."_s;
        QTest::newRow("note line break") << u"Note for your provider\n(no link or password inside)"_s;
        QTest::newRow("em dash") << u"EPG (XMLTV) link — optional"_s;
        QTest::newRow("middle dot") << u"{name} · {n} entries"_s;
        QTest::newRow("en dash") << u"4–6 digits"_s;
        QTest::newRow("ellipsis") << u"Playlist received: {name}. Loading…"_s;
        // English keys use the straight apostrophe, while translations are checked below not to
        // contain it.
        QTest::newRow("straight apostrophe") << u"Your provider's Cloudflare protection asks for a browser "
                                                u"check before the playlist can be downloaded. Apps can't "
                                                u"complete this check. Ask your provider to allow M3U "
                                                u"downloads for playlist apps on your line."_s;
        QTest::newRow("refusal") << refusedKey;
        QTest::newRow("more text") << accountWorksKey;
    }
    void exactKeys()
    {
        QFETCH(QString, key);
        QVERIFY(l10n::translationKeys().contains(key));
    }

    void translationsKeepPlaceholdersAndForm()
    {
        for (AppLanguage language : translatedLanguages) {
            const auto &table = l10n::translations(language);
            for (const QString &key : l10n::translationKeys()) {
                const QString text = table.value(key);
                // Kept in a named variable because QVERIFY2 takes a bare character pointer, which
                // must stay valid while the message is used.
                const QByteArray where = (enumName(language) + u": "_s + text).toUtf8();
                QVERIFY2(placeholdersOf(text) == placeholdersOf(key), where.constData());
                // Works on a copy, as remove() changes the string in place. A brace that is left
                // over, as in "{n" or "{ n}", belongs to a broken placeholder that would never be
                // filled.
                const QString withoutPlaceholders = QString(text).remove(placeholderPattern());
                QVERIFY2(!withoutPlaceholders.contains(u'{') && !withoutPlaceholders.contains(u'}'), where.constData());
                QVERIFY2(text.count(u'\n') == key.count(u'\n'), where.constData());
                // The name must stand unchanged in the translation exactly when the key has it.
                QVERIFY2(text.contains(u"KAVRIN 4K"_s) == key.contains(u"KAVRIN 4K"_s), where.constData());
                // Translations use the typographic apostrophe, as in "Aujourd’hui", and the single
                // ellipsis character instead of three dots.
                QVERIFY2(!text.contains(u'\''), where.constData());
                QVERIFY2(!text.contains(u"..."_s), where.constData());
                QVERIFY2(!text.contains(u"  "_s) && text == text.trimmed(), where.constData());
            }
        }
    }

    // "Expire : {date}" passes, while "Expire: {date}" would match at "e:". Only the ordinary
    // space counts, so a no-break space before the mark fails as well.
    void frenchSpacesBeforeColonAndQuestionMark()
    {
        // A colon inside a link ("http://") is not punctuation.
        static const QRegularExpression unspaced(u"[^ ](:(?!//)|\\?)"_s);
        // Iterating the table gives its values, so the French texts are checked and not the
        // English keys.
        for (const QString &text : l10n::translations(AppLanguage::fr))
            QVERIFY2(!unspaced.match(text).hasMatch(), qPrintable(text));
    }

    void givenRows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("fr");
        QTest::addColumn<QString>("es");
        QTest::newRow("live tv") << u"LIVE TV"_s << u"البث المباشر"_s << u"TV EN DIRECT"_s << u"TV EN VIVO"_s;
        QTest::newRow("open address") << u"Open {address} in a web browser."_s << u"افتح {address} في متصفح الإنترنت."_s
                                      << u"Ouvrez {address} dans un navigateur."_s << u"Abre {address} en un navegador."_s;
        QTest::newRow("expires") << u"Expires: {date}"_s << u"ينتهي: {date}"_s << u"Expire : {date}"_s
                                 << u"Caduca: {date}"_s;
        QTest::newRow("replay days") << u"Replay: {n} days"_s << u"إعادة المشاهدة: {n} أيام"_s << u"Replay : {n} jours"_s
                                     << u"Ver de nuevo: {n} días"_s;
        QTest::newRow("season") << u"Season {n}"_s << u"الموسم {n}"_s << u"Saison {n}"_s << u"Temporada {n}"_s;
        QTest::newRow("same as phone") << u"Same as phone"_s << u"نفس لغة الهاتف"_s << u"Comme le téléphone"_s
                                       << u"Igual que el teléfono"_s;
        QTest::newRow("digits") << u"4–6 digits"_s << u"4 إلى 6 أرقام"_s << u"4 à 6 chiffres"_s << u"4 a 6 dígitos"_s;
        QTest::newRow("today") << u"Today"_s << u"اليوم"_s << u"Aujourd’hui"_s << u"Hoy"_s;
    }
    void givenRows()
    {
        QFETCH(QString, key);
        QFETCH(QString, ar);
        QFETCH(QString, fr);
        QFETCH(QString, es);
        QCOMPARE(l10n::translate(AppLanguage::ar, key), ar);
        QCOMPARE(l10n::translate(AppLanguage::fr, key), fr);
        QCOMPARE(l10n::translate(AppLanguage::es, key), es);
        // English returns the key itself, and with no arguments its placeholders stay as they are.
        QCOMPARE(l10n::translate(AppLanguage::en, key), key);
    }

    void translate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<MessageArgs>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date filled") << u"fr"_s << u"Expires: {date}"_s << MessageArgs{{u"date"_s, u"09/03/2026"_s}}
                                     << u"Expire : 09/03/2026"_s;
        QTest::newRow("integer value") << u"es"_s << u"Replay: {n} days"_s << MessageArgs{{u"n"_s, 7}}
                                       << u"Ver de nuevo: 7 días"_s;
        QTest::newRow("english is the key") << u"en"_s << u"Replay: {n} days"_s << MessageArgs{{u"n"_s, 7}}
                                            << u"Replay: 7 days"_s;
        // A placeholder without a value stays visible in the text instead of being blanked.
        QTest::newRow("no argument stays") << u"ar"_s << u"Season {n}"_s << MessageArgs{} << u"الموسم {n}"_s;
        QTest::newRow("other argument ignored") << u"fr"_s << u"Season {n}"_s << MessageArgs{{u"name"_s, u"x"_s}}
                                                << u"Saison {n}"_s;
        // This text is not in the table, so each language falls back to the English wording. The
        // value for {n} is still filled in, and {total} stays because none is given.
        for (AppLanguage language : allLanguages) {
            QTest::addRow("missing key, %s", enumName(language).toLatin1().constData())
                << enumName(language) << u"Loaded {n} of {total}"_s << MessageArgs{{u"n"_s, 3}} << u"Loaded 3 of {total}"_s;
        }
        QTest::newRow("every occurrence") << u"en"_s << u"{n} and {n}"_s << MessageArgs{{u"n"_s, 2}} << u"2 and 2"_s;
        // Plain substitution in the given order: a value may hold a later placeholder.
        QTest::newRow("order a then b") << u"en"_s << u"{a}{b}"_s << MessageArgs{{u"a"_s, u"{b}"_s}, {u"b"_s, u"x"_s}}
                                        << u"xx"_s;
        // Here {b} is replaced first, giving "{a}x", and then {a} brings in a new "{b}" that is
        // not looked at again. In the row above, {a} first gives "{b}{b}", and both then become x.
        QTest::newRow("order b then a") << u"en"_s << u"{a}{b}"_s << MessageArgs{{u"b"_s, u"x"_s}, {u"a"_s, u"{b}"_s}}
                                        << u"{b}x"_s;
    }
    void translate()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(MessageArgs, args);
        QFETCH(QString, expected);
        QCOMPARE(l10n::translate(*languageNamed(language), key, args), expected);
    }

    void trFollowsTheInterfaceLanguage()
    {
        // No language has been chosen at this point, so tr() takes it from the default locale; the
        // region MX does not matter.
        QLocale::setDefault(QLocale(u"es_MX"_s));
        QCOMPARE(l10n::tr(u"Today"_s), u"Hoy"_s);
        // German has no table, so the interface falls back to English.
        QLocale::setDefault(QLocale(u"de_DE"_s));
        QCOMPARE(l10n::uiLanguage(), AppLanguage::en);
        QCOMPARE(l10n::tr(u"Today"_s), u"Today"_s);
        // An explicit choice outranks the locale, which is still German. Clearing it below brings
        // back the English fallback.
        l10n::setUiLanguage(AppLanguage::fr);
        QCOMPARE(l10n::tr(u"Season {n}"_s, {{u"n"_s, 2}}), u"Saison 2"_s);
        l10n::setUiLanguage(std::nullopt);
        QCOMPARE(l10n::tr(u"Today"_s), u"Today"_s);
    }

    void resolveLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("expected");
        // An empty stored name means that the user has chosen nothing, so the device locale
        // decides.
        QTest::newRow("german device") << QString() << u"de_DE"_s << u"en"_s;
        QTest::newRow("hebrew device") << QString() << u"he_IL"_s << u"en"_s;
        // The old codes for Hebrew and Indonesian must end in English like any other unsupported
        // language.
        QTest::newRow("deprecated hebrew code") << QString() << u"iw_IL"_s << u"en"_s;
        QTest::newRow("deprecated indonesian code") << QString() << u"in_ID"_s << u"en"_s;
        QTest::newRow("arabic device") << QString() << u"ar_EG"_s << u"ar"_s;
        QTest::newRow("french device") << QString() << u"fr_CA"_s << u"fr"_s;
        QTest::newRow("spanish device") << QString() << u"es_419"_s << u"es"_s;
        QTest::newRow("english device") << QString() << u"en_GB"_s << u"en"_s;
        QTest::newRow("C locale") << QString() << u"C"_s << u"en"_s;
        QTest::newRow("stored wins") << u"fr"_s << u"ar_SA"_s << u"fr"_s;
        // English is a real choice and not the same as nothing stored, so a Spanish device does
        // not override it.
        QTest::newRow("stored english") << u"en"_s << u"es_ES"_s << u"en"_s;
    }
    void resolveLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, device);
        QFETCH(QString, expected);
        QCOMPARE(l10n::resolveLanguage(languageNamed(stored), QLocale(device)), *languageNamed(expected));
    }

    void currentLanguageCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // The old code is replaced by its present one, also when the language has no translation
        // here.
        QTest::newRow("iw") << u"iw"_s << u"he"_s;
        QTest::newRow("in") << u"in"_s << u"id"_s;
        QTest::newRow("ji") << u"ji"_s << u"yi"_s;
        QTest::newRow("jw") << u"jw"_s << u"jv"_s;
        QTest::newRow("mo") << u"mo"_s << u"ro"_s;
        QTest::newRow("three letters, first") << u"aam"_s << u"aas"_s;
        QTest::newRow("three letters, last") << u"zir"_s << u"scv"_s;
        // The replacement may differ in length from the old code.
        QTest::newRow("three letters to two") << u"adp"_s << u"dz"_s;
        QTest::newRow("current code") << u"he"_s << u"he"_s;
        QTest::newRow("supported code") << u"fr"_s << u"fr"_s;
        QTest::newRow("unknown") << u"de"_s << u"de"_s;
        // Only a whole code may match: "i" begins "iw" and "in", and "iwx" begins with "iw", yet
        // both must come back unchanged.
        QTest::newRow("prefix of a deprecated code") << u"i"_s << u"i"_s;
        QTest::newRow("longer than a deprecated code") << u"iwx"_s << u"iwx"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("not latin") << u"עב"_s << u"עב"_s;
    }
    void currentLanguageCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(l10n::currentLanguageCode(code), expected);
    }

    void languageFromCode_data()
    {
        QTest::addColumn<QString>("code"); // a null text stands for nothing
        QTest::addColumn<int>("expected"); // -1: nothing
        QTest::newRow("en") << u"en"_s << int(AppLanguage::en);
        QTest::newRow("ar") << u"ar"_s << int(AppLanguage::ar);
        QTest::newRow("fr") << u"fr"_s << int(AppLanguage::fr);
        QTest::newRow("es") << u"es"_s << int(AppLanguage::es);
        // Codes are matched exactly, with no change of case, no cutting of the region and no
        // trimming.
        QTest::newRow("capitals") << u"EN"_s << -1;
        QTest::newRow("with region") << u"fr_FR"_s << -1;
        QTest::newRow("padded") << u" es"_s << -1;
        QTest::newRow("unsupported") << u"de"_s << -1;
        // This text is empty but not null, so it reaches the function as a present value, unlike
        // the null text in the next row, which is passed as no value.
        QTest::newRow("empty") << u""_s << -1;
        QTest::newRow("nothing") << QString() << -1;
    }
    void languageFromCode()
    {
        QFETCH(QString, code);
        QFETCH(int, expected);
        const auto language = l10n::languageFromCode(code.isNull() ? std::nullopt : OptString(code));
        // The enum is compared as a number so that -1 can stand for no language.
        QCOMPARE(language ? int(*language) : -1, expected);
    }

    void errorMessageOfPlaylistException()
    {
        const PlaylistException refused = failure(refusedKey, 403, {accountWorksKey});

        l10n::setUiLanguage(AppLanguage::en);
        // The exception's own message is already the filled-in English text, so English must give
        // exactly that.
        QCOMPARE(l10n::errorMessage(refused), refused.message());

        l10n::setUiLanguage(AppLanguage::fr);
        // The expected text is put together by hand: the translated main text with its number, a
        // space, then the translated further text.
        const QString french = l10n::translate(AppLanguage::fr, refusedKey).replace(u"{code}"_s, u"403"_s)
            + u' ' + l10n::translate(AppLanguage::fr, accountWorksKey);
        QCOMPARE(l10n::errorMessage(refused), french);
        // A literal check, because the comparison above would also pass if both sides had fallen
        // back to English.
        QVERIFY(french.startsWith(u"Le fournisseur a refusé la requête (erreur 403)."_s));
        QCOMPARE(l10n::errorMessage(std::make_exception_ptr(refused)), french);

        // A text outside the table still reaches the user, in English with its values.
        const PlaylistException custom = failure(u"Odd answer {code}"_s, 418, {u"Still odd."_s});
        // The number fills {code}, and the further text follows after one space.
        QCOMPARE(l10n::errorMessage(custom), u"Odd answer 418 Still odd."_s);
    }

    void errorMessageOfOtherFailures()
    {
        for (AppLanguage language : allLanguages) {
            l10n::setUiLanguage(language);
            // The exception's own words must not reach the user; only the general sentence does.
            QCOMPARE(l10n::errorMessage(std::runtime_error("cannot read file")), genericFailure);
            QCOMPARE(l10n::errorMessage(std::make_exception_ptr(std::logic_error("bug"))), genericFailure);
            // A thrown int has no message and is not a std::exception, so it needs a catch-all.
            QCOMPARE(l10n::errorMessage(std::make_exception_ptr(42)), genericFailure);
            // A null pointer must be recognised before any rethrow, since std::rethrow_exception
            // requires a non-null one.
            QCOMPARE(l10n::errorMessage(std::exception_ptr()), genericFailure);
        }
    }

    void isRtlOnlyUnderArabic()
    {
        for (AppLanguage language : allLanguages) {
            l10n::setUiLanguage(language);
            QCOMPARE(l10n::isRtl(), language == AppLanguage::ar);
        }
        // With the choice cleared, the direction follows the language resolved from the locale.
        l10n::setUiLanguage(std::nullopt);
        QLocale::setDefault(QLocale(u"ar_EG"_s));
        QVERIFY(l10n::isRtl());
        // Hebrew is written from right to left, but the interface is then in English, so the
        // layout must stay left to right.
        QLocale::setDefault(QLocale(u"he_IL"_s));
        QVERIFY(!l10n::isRtl());
    }

private:
    // The locale found by init(), which cleanup() puts back.
    QLocale _defaultLocale;
};

// A core application is enough, as nothing tested here needs a window.
QTEST_GUILESS_MAIN(TestL10n)
#include "tst_l10n.moc"
