#include "BrowserLinks/BrowserPage.h"

#include <gtest/gtest.h>

namespace {

struct WebURLCase {
    const char* text;
    bool isWebURL;
};

void PrintTo(const WebURLCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class WebURLTest : public ::testing::TestWithParam<WebURLCase> {};

TEST_P(WebURLTest, AcceptsOnlyHttpAndHttpsWithAHost)
{
    EXPECT_EQ(BrowserPage::isWebURL(QString::fromUtf8(GetParam().text)), GetParam().isWebURL)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebURLTest,
    ::testing::Values(
        WebURLCase{"https://example.com", true}, WebURLCase{"http://example.com/path?q=1#part", true},
        WebURLCase{"HTTP://EXAMPLE.COM/", true}, WebURLCase{"HtTpS://example.com", true},
        WebURLCase{"https://user@host", true}, WebURLCase{"https://user:secret@host:8443/x", true},
        WebURLCase{"http://127.0.0.1:8000", true}, WebURLCase{"http://[::1]/", true},
        WebURLCase{"http://[2001:db8::1]:8080/a", true}, WebURLCase{"http:///x", false},
        WebURLCase{"http://", false}, WebURLCase{"https:", false}, WebURLCase{"about:blank", false},
        WebURLCase{"file:///", false}, WebURLCase{"file:///etc/hosts", false},
        WebURLCase{"ftp://example.com/", false}, WebURLCase{"chrome://newtab/", false},
        WebURLCase{"javascript:alert(1)", false}, WebURLCase{"data:text/plain,hi", false},
        WebURLCase{"example.com", false}, WebURLCase{"//example.com/x", false}, WebURLCase{"", false},
        WebURLCase{"https://exa mple.com/", false}, WebURLCase{"http://[::1/", false},
        WebURLCase{"https://example.com/a%zz", false}));

struct MatchCase {
    const char* query;
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << '"' << c.query << '"';
}

class MatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, FindsEveryTermInTitleAddressOrBrowserName)
{
    const BrowserPage page{QStringLiteral("chrome:1:1"), LinkBrowser::chrome, QStringLiteral("Café Menu"),
                           QStringLiteral("https://example.com/lunch")};
    EXPECT_EQ(page.matches(QString::fromUtf8(GetParam().query)), GetParam().matches) << GetParam().query;
}

INSTANTIATE_TEST_SUITE_P(Queries, MatchTest,
                         ::testing::Values(MatchCase{"", true}, MatchCase{"   ", true},
                                           MatchCase{" \t\n", true},
                                           MatchCase{"\xe3\x80\x80", true}, // ideographic space only
                                           MatchCase{"cafe", true}, MatchCase{"CAFÉ", true},
                                           MatchCase{"café", true}, MatchCase{"caf", true},
                                           MatchCase{"cafés", false}, MatchCase{"ｃａｆｅ", true},
                                           MatchCase{"menu cafe", true}, MatchCase{"cafe  lunch", true},
                                           MatchCase{"cafe tea", false}, MatchCase{"tea cafe", false},
                                           MatchCase{"\xe3\x80\x80"
                                                     "cafe\xe3\x80\x80menu",
                                                     true},
                                           MatchCase{"EXAMPLE.COM/LUNCH", true}, MatchCase{"chrome", true},
                                           MatchCase{"Chrome cafe example", true}, MatchCase{"edge", false},
                                           MatchCase{"safari", false}, MatchCase{"menucafe", false}));

TEST(BrowserPageTest, BrowserNameMatchesEveryPageOfThatBrowser)
{
    const BrowserPage edgePage{QStringLiteral("edge:1:1"), LinkBrowser::edge, QStringLiteral("News"),
                               QStringLiteral("https://news.example/")};
    const BrowserPage safariPage{QStringLiteral("safari:1:1"), LinkBrowser::safari, QStringLiteral("News"),
                                 QStringLiteral("https://news.example/")};
    EXPECT_TRUE(edgePage.matches(QStringLiteral("edge")));
    EXPECT_TRUE(edgePage.matches(QStringLiteral("EDGE news")));
    EXPECT_FALSE(safariPage.matches(QStringLiteral("edge")));
}

TEST(BrowserPageTest, EqualOnlyWhenEveryFieldIs)
{
    const BrowserPage page{QStringLiteral("safari:1:1"), LinkBrowser::safari, QStringLiteral("T"),
                           QStringLiteral("https://a.example/")};
    BrowserPage other = page;
    EXPECT_EQ(other, page);
    other.browser = LinkBrowser::edge;
    EXPECT_NE(other, page);
    other = page;
    other.title = QStringLiteral("t");
    EXPECT_NE(other, page);
    other = page;
    other.url = QStringLiteral("https://a.example");
    EXPECT_NE(other, page);
}

} // namespace
