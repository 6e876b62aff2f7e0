#include "PublicConfigurationTestSupport.h"

#include "fakes/FakeBundle.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PublicConfigurationTesting;

namespace {

QString addressOfBytes(qsizetype bytes)
{
    const QString prefix = QStringLiteral("https://example.com/");
    return prefix + QString(bytes - prefix.size(), u'a');
}

// ---- web-address rule

struct AddressCase {
    const char* name;
    QString text;
    bool accepted;
};

class WebAddressRule : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressRule, AcceptsOnlyPlainHttpAddressesWithAHost)
{
    const std::optional<QUrl> url = PublicConfiguration::webURL(GetParam().text);
    EXPECT_EQ(url.has_value(), GetParam().accepted) << GetParam().text.toStdString();
    if (url) {
        EXPECT_FALSE(url->host().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WebAddressRule,
    ::testing::Values(
        AddressCase{"empty", QString(), false},
        AddressCase{"https", QStringLiteral("https://example.com"), true},
        AddressCase{"httpCapitals", QStringLiteral("HTTP://EXAMPLE.com/Path"), true},
        AddressCase{"everythingElseFree", QStringLiteral("http://example.com:8080/a/b?q=1&r=%20#part"), true},
        AddressCase{"atInPath", QStringLiteral("https://example.com/@someone"), true},
        AddressCase{"ipv6Host", QStringLiteral("https://[::1]/"), true},
        AddressCase{"ftp", QStringLiteral("ftp://example.com/file"), false},
        AddressCase{"mailto", QStringLiteral("mailto:someone@example.com"), false},
        AddressCase{"javascript", QStringLiteral("javascript:alert(1)"), false},
        AddressCase{"noScheme", QStringLiteral("example.com/path"), false},
        AddressCase{"emptyHost", QStringLiteral("https:///path"), false},
        AddressCase{"onlyScheme", QStringLiteral("https://"), false},
        AddressCase{"noAuthority", QStringLiteral("https:example.com"), false},
        AddressCase{"user", QStringLiteral("https://someone@example.com/"), false},
        AddressCase{"userAndPassword", QStringLiteral("https://someone:secret@example.com/"), false},
        AddressCase{"emptyUser", QStringLiteral("https://@example.com/"), false},
        AddressCase{"blankInside", QStringLiteral("https://example.com/a b"), false},
        AddressCase{"leadingBlank", QStringLiteral(" https://example.com"), false},
        AddressCase{"trailingNewline", QStringLiteral("https://example.com\n"), false},
        AddressCase{"tab", QStringLiteral("https://example.com/\tx"), false},
        AddressCase{"noBreakSpace", QStringLiteral("https://example.com/\u00A0"), false},
        AddressCase{"lineSeparator", QStringLiteral("https://example.com/\u2028"), false},
        AddressCase{"zeroWidthSpace", QStringLiteral("https://example.com/\u200B"), false},
        AddressCase{"controlCharacter", QStringLiteral("https://example.com/\u0007"), false},
        AddressCase{"exactly2048Bytes", addressOfBytes(2048), true},
        AddressCase{"2049Bytes", addressOfBytes(2049), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebAddressRule, CountsBytesNotCharacters)
{
    // 2 + 2046 = 2048 characters, but "é" takes two bytes: 2049 bytes.
    const QString text = addressOfBytes(2047) + QChar(0x00E9);
    ASSERT_EQ(text.size(), 2048);
    EXPECT_FALSE(PublicConfiguration::webURL(text).has_value());
    EXPECT_TRUE(PublicConfiguration::webURL(addressOfBytes(2046) + QChar(0x00E9)).has_value());
}

// ---- validation

struct ValidationCase {
    const char* name;
    std::function<void(PublicConfiguration&)> change;
    std::string expected;
};

QList<PublicProduct> numberedProducts(int count)
{
    QList<PublicProduct> products;
    for (int i = 0; i < count; ++i)
        products.append(product(QStringLiteral("p%1").arg(i), i));
    return products;
}

class Validation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(Validation, ThrowsTheFirstBrokenRule)
{
    PublicConfiguration configuration = validConfiguration();
    GetParam().change(configuration);
    EXPECT_EQ(thrownCase([&] { configuration.validate(); }), GetParam().expected);
}

using C = PublicConfiguration&;
INSTANTIATE_TEST_SUITE_P(
    Rows, Validation,
    ::testing::Values(
        ValidationCase{"valid", [](C) {}, "none"},
        ValidationCase{"noProductsNoWebsite",
                       [](C c) {
                           c.products.clear();
                           c.websiteURL.clear();
                       },
                       "none"},
        ValidationCase{"schema2", [](C c) { c.schemaVersion = 2; }, "unsupportedSchema"},
        ValidationCase{"schema0", [](C c) { c.schemaVersion = 0; }, "unsupportedSchema"},
        ValidationCase{"schema2AndAllElseWrong",
                       [](C c) {
                           c.schemaVersion = 2;
                           c.revision = -1;
                           c.authorName.clear();
                           c.websiteURL = QStringLiteral("ftp://x");
                           c.products = numberedProducts(51);
                       },
                       "unsupportedSchema"},
        ValidationCase{"revisionNegative", [](C c) { c.revision = -1; }, "invalidData"},
        ValidationCase{"revisionZero", [](C c) { c.revision = 0; }, "none"},
        ValidationCase{"authorNameEmpty", [](C c) { c.authorName.clear(); }, "invalidData"},
        ValidationCase{"authorNameBlanks", [](C c) { c.authorName = QStringLiteral(" \t\n "); },
                       "invalidData"},
        ValidationCase{"authorName256Bytes", [](C c) { c.authorName = textOfBytes(256); }, "none"},
        ValidationCase{"authorName257Bytes", [](C c) { c.authorName = textOfBytes(257); }, "invalidData"},
        ValidationCase{
            "authorNameBlanksCounted",
            [](C c) { c.authorName = QStringLiteral(" ") + textOfBytes(255) + QStringLiteral(" "); },
            "invalidData"},
        ValidationCase{"bioZh8192", [](C c) { c.authorBioZh = textOfBytes(8192); }, "none"},
        ValidationCase{"bioZh8193", [](C c) { c.authorBioZh = textOfBytes(8193); }, "invalidData"},
        ValidationCase{"bioEn8192", [](C c) { c.authorBioEn = textOfBytes(8192); }, "none"},
        ValidationCase{"bioEn8193", [](C c) { c.authorBioEn = textOfBytes(8193); }, "invalidData"},
        ValidationCase{"bioEmpty",
                       [](C c) {
                           c.authorBioZh.clear();
                           c.authorBioEn.clear();
                       },
                       "none"},
        ValidationCase{"websiteFtp", [](C c) { c.websiteURL = QStringLiteral("ftp://example.com"); },
                       "invalidData"},
        ValidationCase{"websiteCapitals", [](C c) { c.websiteURL = QStringLiteral("HTTP://example.com"); },
                       "none"},
        ValidationCase{"websiteEmptyHost", [](C c) { c.websiteURL = QStringLiteral("http://"); },
                       "invalidData"},
        ValidationCase{"websiteUser", [](C c) { c.websiteURL = QStringLiteral("https://a:b@example.com"); },
                       "invalidData"},
        ValidationCase{"websiteBlank", [](C c) { c.websiteURL = QStringLiteral("https://exa mple.com"); },
                       "invalidData"},
        ValidationCase{"website2048", [](C c) { c.websiteURL = addressOfBytes(2048); }, "none"},
        ValidationCase{"website2049", [](C c) { c.websiteURL = addressOfBytes(2049); }, "invalidData"},
        ValidationCase{"products50", [](C c) { c.products = numberedProducts(50); }, "none"},
        ValidationCase{"products51", [](C c) { c.products = numberedProducts(51); }, "invalidData"},
        ValidationCase{"duplicateIds", [](C c) { c.products.append(product(QStringLiteral("alpha"), 9)); },
                       "invalidData"},
        ValidationCase{"duplicateIdDisabled",
                       [](C c) { c.products.append(product(QStringLiteral("beta"), 9, false)); },
                       "invalidData"},
        ValidationCase{"idsDifferInCase", [](C c) { c.products.append(product(QStringLiteral("Alpha"))); },
                       "none"},
        ValidationCase{"idEmpty", [](C c) { c.products[0].id.clear(); }, "invalidData"},
        ValidationCase{"id128", [](C c) { c.products[0].id = textOfBytes(128); }, "none"},
        ValidationCase{"id129", [](C c) { c.products[0].id = textOfBytes(129); }, "invalidData"},
        ValidationCase{"nameEmpty", [](C c) { c.products[1].name.clear(); }, "invalidData"},
        ValidationCase{"nameBlankNotTrimmed", [](C c) { c.products[1].name = QStringLiteral(" "); }, "none"},
        ValidationCase{"name256", [](C c) { c.products[1].name = textOfBytes(256); }, "none"},
        ValidationCase{"name257", [](C c) { c.products[1].name = textOfBytes(257); }, "invalidData"},
        ValidationCase{"summaryZh4096", [](C c) { c.products[0].summaryZh = textOfBytes(4096); }, "none"},
        ValidationCase{"summaryZh4097", [](C c) { c.products[0].summaryZh = textOfBytes(4097); },
                       "invalidData"},
        ValidationCase{"summaryEn4096", [](C c) { c.products[0].summaryEn = textOfBytes(4096); }, "none"},
        ValidationCase{"summaryEn4097", [](C c) { c.products[0].summaryEn = textOfBytes(4097); },
                       "invalidData"},
        ValidationCase{"url2048", [](C c) { c.products[0].url = addressOfBytes(2048); }, "none"},
        ValidationCase{"url2049", [](C c) { c.products[0].url = addressOfBytes(2049); }, "invalidData"},
        ValidationCase{"urlEmpty", [](C c) { c.products[0].url.clear(); }, "none"},
        ValidationCase{"urlNotCheckedAsAddress", [](C c) { c.products[0].url = QStringLiteral("ftp://x y"); },
                       "none"},
        ValidationCase{"sortOrderExtreme",
                       [](C c) { c.products[0].sortOrder = std::numeric_limits<qint64>::min(); }, "none"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- products to show

QStringList ids(const QList<PublicProduct>& products)
{
    QStringList result;
    for (const PublicProduct& p : products)
        result.append(p.id);
    return result;
}

TEST(VisibleProducts, SortsBySortOrderThenIdByCodePoint)
{
    PublicConfiguration c = validConfiguration();
    c.products = {product(QStringLiteral("b"), 2), product(QStringLiteral("c"), 1),
                  product(QStringLiteral("a"), 1), product(QStringLiteral("z"), -5)};
    EXPECT_EQ(ids(c.visibleProducts(QStringLiteral("vellora"))), (QStringList{"z", "a", "c", "b"}));

    // U+FFFD sorts before U+1F600 by code point, though its UTF-16 unit is larger.
    c.products = {product(QStringLiteral("\U0001F600"), 0), product(QStringLiteral("\uFFFD"), 0)};
    EXPECT_EQ(ids(c.visibleProducts(QStringLiteral("vellora"))), (QStringList{"\uFFFD", "\U0001F600"}));
}

TEST(VisibleProducts, KeepsStoredOrderOfFullTies)
{
    PublicConfiguration c = validConfiguration();
    c.products = {product(QStringLiteral("same"), 1), product(QStringLiteral("same"), 1)};
    c.products[0].name = QStringLiteral("first");
    c.products[1].name = QStringLiteral("second");
    const QList<PublicProduct> shown = c.visibleProducts(QStringLiteral("vellora"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].name, QStringLiteral("first"));
    EXPECT_EQ(shown[1].name, QStringLiteral("second"));
}

TEST(VisibleProducts, HidesDisabledAndUnacceptableAddresses)
{
    PublicConfiguration c = validConfiguration();
    c.products = {product(QStringLiteral("shown"), 0), product(QStringLiteral("disabled"), 0, false),
                  product(QStringLiteral("ftp"), 0),   product(QStringLiteral("empty"), 0),
                  product(QStringLiteral("blank"), 0), product(QStringLiteral("capitals"), 0)};
    c.products[2].url = QStringLiteral("ftp://example.com/");
    c.products[3].url.clear();
    c.products[4].url = QStringLiteral("https://example.com/a b");
    c.products[5].url = QStringLiteral("HTTPS://EXAMPLE.COM/");
    EXPECT_EQ(ids(c.visibleProducts(QStringLiteral("vellora"))), (QStringList{"capitals", "shown"}));
}

struct ExclusionCase {
    const char* name;
    QString excluded;
    QStringList shown;
};

class Exclusion : public ::testing::TestWithParam<ExclusionCase> {};

TEST_P(Exclusion, HidesTheProgramUnderBothItsNames)
{
    PublicConfiguration c = validConfiguration();
    c.products = {product(QStringLiteral("vellora"), 1), product(QStringLiteral("dorvane"), 2),
                  product(QStringLiteral("other"), 3)};
    EXPECT_EQ(ids(c.visibleProducts(GetParam().excluded)), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Exclusion,
    ::testing::Values(ExclusionCase{"vellora", QStringLiteral("vellora"), {"other"}},
                      ExclusionCase{"dorvane", QStringLiteral("dorvane"), {"other"}},
                      ExclusionCase{"other", QStringLiteral("other"), {"vellora", "dorvane"}},
                      ExclusionCase{"exactCase", QStringLiteral("Vellora"), {"vellora", "dorvane", "other"}},
                      ExclusionCase{"nothing", QString(), {"vellora", "dorvane", "other"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- language choice

struct LanguageCase {
    AppLanguage language;
    QString chinese;
    QString english;
    QString expected;
};

class LanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageChoice, PicksTheTextOfTheLanguageOrTheOther)
{
    PublicConfiguration c = validConfiguration();
    c.authorBioZh = GetParam().chinese;
    c.authorBioEn = GetParam().english;
    c.products[0].summaryZh = GetParam().chinese;
    c.products[0].summaryEn = GetParam().english;
    EXPECT_EQ(c.authorBio(GetParam().language), GetParam().expected);
    EXPECT_EQ(c.products[0].summary(GetParam().language), GetParam().expected);
}

const QString zh = QStringLiteral("中文");
const QString en = QStringLiteral("English");
INSTANTIATE_TEST_SUITE_P(
    Rows, LanguageChoice,
    ::testing::Values(LanguageCase{AppLanguage::chinese, zh, en, zh},
                      LanguageCase{AppLanguage::traditionalChinese, zh, en, zh},
                      LanguageCase{AppLanguage::traditionalChinese, QString(), en, en},
                      LanguageCase{AppLanguage::english, zh, en, en},
                      LanguageCase{AppLanguage::japanese, zh, en, en},
                      LanguageCase{AppLanguage::system, zh, en, en},
                      LanguageCase{AppLanguage::english, zh, QString(), zh},
                      LanguageCase{AppLanguage::japanese, zh, QString(), zh},
                      LanguageCase{AppLanguage::chinese, QString(), QString(), QString()},
                      LanguageCase{AppLanguage::english, QString(), QString(), QString()}));

// ---- JSON form

QJsonObject validJson()
{
    return validConfiguration().toJson();
}

TEST(ConfigurationJson, EncodesEveryKeyAndDecodesToAnEqualValue)
{
    PublicConfiguration c = validConfiguration();
    c.products[1].summaryZh.clear();
    c.products[1].summaryEn.clear();
    const QJsonObject json = c.toJson();
    EXPECT_EQ(json.keys(), (QStringList{"authorBioEn", "authorBioZh", "authorName", "products", "revision",
                                        "schemaVersion", "websiteURL"}));
    const QJsonObject second = json.value("products").toArray().at(1).toObject();
    EXPECT_EQ(second.keys(),
              (QStringList{"enabled", "id", "name", "sortOrder", "summaryEn", "summaryZh", "url"}));
    EXPECT_EQ(second.value("summaryZh"), QJsonValue(QString()));
    EXPECT_EQ(PublicConfiguration::decode(QJsonDocument(json).toJson()), c);
}

TEST(ConfigurationJson, KeepsExtreme64BitNumbers)
{
    PublicConfiguration c = validConfiguration(std::numeric_limits<qint64>::max());
    c.products[0].sortOrder = std::numeric_limits<qint64>::min();
    const PublicConfiguration back = PublicConfiguration::decode(QJsonDocument(c.toJson()).toJson());
    EXPECT_EQ(back.revision, std::numeric_limits<qint64>::max());
    EXPECT_EQ(back.products[0].sortOrder, std::numeric_limits<qint64>::min());
}

TEST(ConfigurationJson, ReadsMissingOrNullSummariesAsEmptyAndIgnoresUnknownKeys)
{
    QJsonObject json = validJson();
    QJsonArray products = json.value("products").toArray();
    QJsonObject first = products.at(0).toObject();
    first.remove("summaryZh");
    first.insert("summaryEn", QJsonValue::Null);
    first.insert("extra", 12);
    products.replace(0, first);
    json.insert("products", products);
    json.insert("futureKey", QStringLiteral("ignored"));
    const PublicConfiguration c = PublicConfiguration::fromJson(json);
    EXPECT_EQ(c.products[0].summaryZh, QString());
    EXPECT_EQ(c.products[0].summaryEn, QString());
    EXPECT_EQ(c.products[0].id, QStringLiteral("alpha"));
}

struct DecodeCase {
    const char* name;
    std::function<void(QJsonObject&)> change;
    bool decodes;
};

void changeFirstProduct(QJsonObject& json, const std::function<void(QJsonObject&)>& change)
{
    QJsonArray products = json.value("products").toArray();
    QJsonObject first = products.at(0).toObject();
    change(first);
    products.replace(0, first);
    json.insert("products", products);
}

class ConfigurationDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ConfigurationDecoding, RequiresEveryKeyWithItsType)
{
    QJsonObject json = validJson();
    GetParam().change(json);
    const std::string outcome = thrownCase([&] { PublicConfiguration::fromJson(json); });
    EXPECT_EQ(outcome, GetParam().decodes ? "none" : "decoding");
}

using J = QJsonObject&;
INSTANTIATE_TEST_SUITE_P(
    Rows, ConfigurationDecoding,
    ::testing::Values(
        DecodeCase{"valid", [](J) {}, true},
        DecodeCase{"noSchemaVersion", [](J j) { j.remove("schemaVersion"); }, false},
        DecodeCase{"noRevision", [](J j) { j.remove("revision"); }, false},
        DecodeCase{"noAuthorName", [](J j) { j.remove("authorName"); }, false},
        DecodeCase{"noBioZh", [](J j) { j.remove("authorBioZh"); }, false},
        DecodeCase{"noBioEn", [](J j) { j.remove("authorBioEn"); }, false},
        DecodeCase{"noWebsite", [](J j) { j.remove("websiteURL"); }, false},
        DecodeCase{"noProducts", [](J j) { j.remove("products"); }, false},
        DecodeCase{"schemaAsString", [](J j) { j.insert("schemaVersion", "1"); }, false},
        DecodeCase{"schemaAsBool", [](J j) { j.insert("schemaVersion", true); }, false},
        DecodeCase{"schemaWholeFloat", [](J j) { j.insert("schemaVersion", 1.0); }, true},
        DecodeCase{"revisionFraction", [](J j) { j.insert("revision", 1.5); }, false},
        DecodeCase{"revisionBeyond64Bits", [](J j) { j.insert("revision", 1e30); }, false},
        DecodeCase{"authorNameNull", [](J j) { j.insert("authorName", QJsonValue::Null); }, false},
        DecodeCase{"authorNameNumber", [](J j) { j.insert("authorName", 7); }, false},
        DecodeCase{"websiteNull", [](J j) { j.insert("websiteURL", QJsonValue::Null); }, false},
        DecodeCase{"productsObject", [](J j) { j.insert("products", QJsonObject()); }, false},
        DecodeCase{"productNotObject", [](J j) { j.insert("products", QJsonArray{1}); }, false},
        DecodeCase{"productNoId", [](J j) { changeFirstProduct(j, [](J p) { p.remove("id"); }); }, false},
        DecodeCase{"productNoName", [](J j) { changeFirstProduct(j, [](J p) { p.remove("name"); }); }, false},
        DecodeCase{"productNoUrl", [](J j) { changeFirstProduct(j, [](J p) { p.remove("url"); }); }, false},
        DecodeCase{"productNoEnabled", [](J j) { changeFirstProduct(j, [](J p) { p.remove("enabled"); }); },
                   false},
        DecodeCase{"productNoSortOrder",
                   [](J j) { changeFirstProduct(j, [](J p) { p.remove("sortOrder"); }); }, false},
        DecodeCase{"enabledAsNumber", [](J j) { changeFirstProduct(j, [](J p) { p.insert("enabled", 1); }); },
                   false},
        DecodeCase{"enabledAsString",
                   [](J j) { changeFirstProduct(j, [](J p) { p.insert("enabled", "true"); }); }, false},
        DecodeCase{"sortOrderFraction",
                   [](J j) { changeFirstProduct(j, [](J p) { p.insert("sortOrder", 0.5); }); }, false},
        DecodeCase{"summaryNumber", [](J j) { changeFirstProduct(j, [](J p) { p.insert("summaryEn", 3); }); },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigurationDecoding, RefusesBytesThatAreNotAnObject)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("null"), QByteArray("[]"),
                                    QByteArray("{\"schemaV"), QByteArray("\xff\xfe{}"), QByteArray("1")})
        EXPECT_EQ(thrownCase([&] { PublicConfiguration::decode(bytes); }), "decoding") << bytes.constData();
}

// Mutations of a valid encoding never crash: each gives a valid record, a validation
// error or a decoding error, and a record that passes survives a round trip unchanged.
TEST(ConfigurationDecoding, MutatedInputGivesARecordOrAnError)
{
    const QByteArray valid = QJsonDocument(validJson()).toJson(QJsonDocument::Compact);
    static const char alphabetChars[] = "{}[]\":,0123456789-+.eEtrufalsn\\ \xc3\xa9\x00";
    const QByteArray alphabet(alphabetChars, sizeof(alphabetChars) - 1);
    QRandomGenerator random(20261207);
    int records = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = valid;
        const int edits = 1 + random.bounded(4);
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = random.bounded(int(bytes.size()));
            switch (random.bounded(4)) {
            case 0:
                bytes[at] = alphabet[random.bounded(int(alphabet.size()))];
                break;
            case 1:
                bytes.remove(at, 1 + random.bounded(8));
                break;
            case 2:
                bytes.insert(at, alphabet[random.bounded(int(alphabet.size()))]);
                break;
            default:
                bytes.truncate(at);
            }
        }
        try {
            const PublicConfiguration c = PublicConfiguration::decode(bytes);
            c.validate();
            ++records;
            EXPECT_EQ(PublicConfiguration::decode(QJsonDocument(c.toJson()).toJson()), c);
        } catch (const PublicConfigurationError&) {
        } catch (const PublicConfigurationDecodingError&) {
        }
    }
    EXPECT_GT(records, 0) << "some mutations (inside texts) keep the record valid";
}

// ---- the resource copy

class ResourceCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        bundle.root = dir.path();
        QDir(dir.path()).mkpath("json");
    }
    void writeResource(const QByteArray& bytes)
    {
        QFile file(dir.filePath("json/PublicConfiguration.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
    FakeBundle bundle;
};

TEST_F(ResourceCopy, BuiltInFallbackHoldsTheProgramsOwnTexts)
{
    const PublicConfiguration fallback = PublicConfiguration::builtInFallback();
    EXPECT_EQ(fallback.schemaVersion, 1);
    EXPECT_EQ(fallback.revision, 0);
    EXPECT_EQ(fallback.authorName, QStringLiteral("Vellora"));
    EXPECT_EQ(fallback.authorBioZh, QStringLiteral("为 Linux 桌面打造简单好用的小工具。"));
    EXPECT_EQ(fallback.authorBioEn, QStringLiteral("Simple, useful tools for the Linux desktop."));
    EXPECT_EQ(fallback.websiteURL, QString());
    EXPECT_TRUE(fallback.products.isEmpty());
    EXPECT_NO_THROW(fallback.validate());
}

TEST_F(ResourceCopy, BadResourcesGiveTheFallback)
{
    EXPECT_EQ(PublicConfiguration::fromResource(bundle), PublicConfiguration::builtInFallback()) << "missing";
    PublicConfiguration unsupported = validConfiguration();
    unsupported.schemaVersion = 2;
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("{\"schemaVersion\": 1"), QJsonDocument(unsupported.toJson()).toJson()}) {
        writeResource(bytes);
        EXPECT_EQ(PublicConfiguration::fromResource(bundle), PublicConfiguration::builtInFallback())
            << bytes.constData();
    }
}

TEST_F(ResourceCopy, AValidResourceIsUsedAsItIs)
{
    writeResource(QJsonDocument(validJson()).toJson());
    EXPECT_EQ(PublicConfiguration::fromResource(bundle), validConfiguration());
}

TEST_F(ResourceCopy, TheShippedResourceIsValidAndIsTheBundledValue)
{
    QFile shipped(QStringLiteral(VELLORA_SOURCE_DIR "/resources/json/PublicConfiguration.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const PublicConfiguration expected = PublicConfiguration::decode(shipped.readAll());
    EXPECT_NO_THROW(expected.validate());
    EXPECT_EQ(PublicConfiguration::bundled(), expected);
    EXPECT_NE(PublicConfiguration::bundled(), PublicConfiguration::builtInFallback());
    EXPECT_EQ(&PublicConfiguration::bundled(), &PublicConfiguration::bundled());
}

} // namespace
