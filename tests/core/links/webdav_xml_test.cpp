/*
 * Checks the WebDAV helpers that address-book links use. ParseMultistatus turns a multistatus
 * reply into TDavResponse records, and ResolveHref, NormalHref and StatusCodeOf handle the hrefs
 * and status lines inside that reply. The parsing tests feed literal XML and compare each record
 * field. The failure cases also check that the error text names the cause and that the output list
 * stays empty.
 */
#include "core/links/webdav_xml.h"

#include <gtest/gtest.h>

#include "core/links/dav_client.h"

namespace tw {
namespace {

TEST(WebDavXml, ReadsResponsesWhateverPrefixesTheServerChose) {
    // Namespaces as prefixes, as the default namespace, and a property the server lacks (404).
    const std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<d:multistatus xmlns:d=\"DAV:\" xmlns:card=\"urn:ietf:params:xml:ns:carddav\">"
        "<d:response><d:href>/dav/book/</d:href><d:propstat><d:prop>"
        "<d:resourcetype><d:collection/><card:addressbook/></d:resourcetype>"
        "<x:getctag xmlns:x=\"http://calendarserver.org/ns/\">\"42\"</x:getctag>"
        "<d:displayname>Familie &amp; Freunde</d:displayname></d:prop>"
        "<d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
        "<d:propstat><d:prop><d:sync-token/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>"
        "</d:response>"
        "<response xmlns=\"DAV:\"><href>/dav/book/a%20b.vcf</href><propstat><prop><getetag>\"e1\"</getetag>"
        "<address-data xmlns=\"urn:ietf:params:xml:ns:carddav\">BEGIN:VCARD\r\nFN:A &lt;B&gt;\r\nEND:VCARD\r\n"
        "</address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response>"
        "<d:response><d:href>/dav/book/gone.vcf</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>"
        "</d:multistatus>";
    std::vector<TDavResponse> responses;
    std::string error;
    ASSERT_TRUE(ParseMultistatus(xml, &responses, &error)) << error;
    // There is one record per response element; the 404 propstat inside the first response adds no
    // record of its own.
    ASSERT_EQ(responses.size(), 3u);
    EXPECT_TRUE(responses[0].IsCollection);
    EXPECT_TRUE(responses[0].IsAddressBook);
    EXPECT_EQ(responses[0].CTag, "\"42\"");
    // The &amp; entity is decoded, so the display name holds a plain ampersand.
    EXPECT_EQ(responses[0].DisplayName, "Familie & Freunde");
    // The sync-token appeared only in the propstat with status 404, so the field stays nullopt.
    EXPECT_EQ(responses[0].SyncToken, std::nullopt);
    EXPECT_EQ(responses[1].Href, "/dav/book/a%20b.vcf");
    EXPECT_FALSE(responses[1].IsAddressBook);
    EXPECT_EQ(responses[1].ETag, "\"e1\"");
    // XML turns the line ends into LF, which the vCard reader takes as well.
    EXPECT_EQ(responses[1].AddressData, "BEGIN:VCARD\nFN:A <B>\nEND:VCARD\n");
    // A response that has only a top-level status keeps that code, and because it has no prop its
    // address data stays unset.
    EXPECT_EQ(responses[2].Status, 404);
    EXPECT_EQ(responses[2].AddressData, std::nullopt);
}

TEST(WebDavXml, RefusesWhatIsNoMultistatus) {
    struct Case {
        const char* xml;
        const char* error;
    };
    // A cut-off document and an empty one both fail as XML. Well-formed HTML fails because its
    // root is not a DAV: multistatus.
    const Case cases[] = {
        {"<d:multistatus xmlns:d=\"DAV:\"><d:response>", "no element found"},
        {"<html><body>Login</body></html>", "no DAV: multistatus"},
        {"", "no element found"},
    };
    for (const Case& c : cases) {
        std::vector<TDavResponse> responses;
        std::string error;
        EXPECT_FALSE(ParseMultistatus(c.xml, &responses, &error)) << c.xml;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(responses.empty()) << c.xml;
    }
}

TEST(WebDavXml, NeverLoadsAnExternalEntity) {
    const std::string xml =
        "<!DOCTYPE m [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
        "<multistatus xmlns=\"DAV:\"><response><href>/a&secret;</href></response></multistatus>";
    std::vector<TDavResponse> responses;
    std::string error;
    // The return value is ignored, so the test passes whether the parser refuses the DOCTYPE or
    // parses past it, as long as no text from the named file reaches any href.
    ParseMultistatus(xml, &responses, &error);
    for (const TDavResponse& r : responses) EXPECT_EQ(r.Href.find("root"), std::string::npos);
}

TEST(WebDavHref, ResolvesAndComparesHrefs) {
    // An absolute path keeps the base's scheme, host and port. A relative name is appended to the
    // base folder, and a full URL replaces the base entirely.
    EXPECT_EQ(ResolveHref("https://h:8443/dav/book/", "/dav/book/a.vcf"), "https://h:8443/dav/book/a.vcf");
    EXPECT_EQ(ResolveHref("https://h/dav/book/", "a.vcf"), "https://h/dav/book/a.vcf");
    EXPECT_EQ(ResolveHref("https://h/dav/", "http://other/x"), "http://other/x");
    // NormalHref drops the scheme and host, percent-decodes the path and strips the trailing
    // slash, so a raw path equals its encoded form with a slash.
    EXPECT_EQ(NormalHref("https://h/dav/book%20one/"), "/dav/book one");
    EXPECT_EQ(NormalHref("/dav/book one"), NormalHref("/dav/book%20one/"));
    EXPECT_EQ(StatusCodeOf("HTTP/1.1 207 Multi-Status"), 207);
    // Text that holds no status code gives 0.
    EXPECT_EQ(StatusCodeOf("garbage"), 0);
}

}  // namespace
}  // namespace tw
