/*
 * Builds a snapshot of a CardDAV link's contacts from PROPFIND and REPORT requests sent through
 * one TDavClient. Run first picks the address books, either by listing a remembered home or
 * through Discover, then calls ReadBook on each in turn. A book whose change tag equals the
 * remembered one copies its items from the state; any other book lists its cards by etag and
 * fetches only the new or changed ones in multiget batches. Every result collects in the shared
 * snapshot_, and a failure at any step clears its items and marks it failed.
 */
#include <algorithm>
#include <set>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/links/dav_client.h"
#include "core/links/link_fetch.h"
#include "core/links/webdav_xml.h"
#include "core/text/text_helpers.h"

namespace tw {
namespace {

// Asks in one request whether the resource is an address book, plus its name, change tag, sync
// token, the user's principal and the address-book home, so Discover and ListHome need no second
// request for an address book or a home.
constexpr const char* kBookProps =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\" "
    "xmlns:CS=\"http://calendarserver.org/ns/\"><D:prop><D:resourcetype/><D:displayname/><CS:getctag/>"
    "<D:sync-token/><D:current-user-principal/><C:addressbook-home-set/></D:prop></D:propfind>";
// Lists cards by type and etag only, so a card is downloaded just when its etag is new or differs
// from the remembered one.
constexpr const char* kCardProps =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:getetag/></D:prop></D:propfind>";
// Sent only to a principal, when the link's own answer named no home set.
constexpr const char* kHomeSetProps =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
    "<D:prop><C:addressbook-home-set/></D:prop></D:propfind>";

// Cards asked for in one multiget: a few hundred cards with photos stay well within one answer.
constexpr size_t kMultigetBatch = 200;

// What changes whenever a card of the address book changes: its change tag, else its sync token.
std::string ChangeTag(const TDavResponse& book) {
    // A CTag "42" gives "ctag:42"; the prefix keeps a change tag and a sync token with the same
    // text from comparing equal, and the empty result makes ReadBook read the book in full.
    if (book.CTag && !book.CTag->empty()) return "ctag:" + *book.CTag;
    if (book.SyncToken && !book.SyncToken->empty()) return "token:" + *book.SyncToken;
    return "";
}

// Used once: Run moves snapshot_ out, and link_ and state_ are references that must outlive the
// object.
class TCardDavFetch {
  public:
    TCardDavFetch(const TLink& link, const TLinkState& state, const TSyncSettings& settings)
        : link_(link), state_(state), client_(settings, link.User, link.Password) {}

    TLinkSnapshot Run() {
        snapshot_.Kind = state_.Kind;
        snapshot_.Home = state_.Home;
        // The address books and their change tags.
        std::vector<std::pair<std::string, std::string>> books;  // address, change tag
        // A remembered home is listed directly, skipping discovery, with the link's own address
        // standing in when no home was stored.
        bool ok = state_.Kind == "home" ? ListHome(state_.Home.empty() ? link_.Source : state_.Home, books)
                                        : Discover(books);
        // The loop stops at the first book that fails.
        for (size_t i = 0; ok && i < books.size(); ++i) ok = ReadBook(books[i].first, books[i].second);
        // The request count is kept even when the run fails.
        snapshot_.Requests = client_.Requests();
        if (!ok) {
            snapshot_.Failed = true;
            // Partial items are dropped so a failed run never passes for a complete card list.
            snapshot_.Items.clear();
        }
        // Unchanged needs every book skipped and as many books as remembered: with three books
        // remembered and one now gone, 2 differs from 3, so the run counts as changed.
        snapshot_.Unchanged = ok && changed_books_ == 0 && books.size() == state_.BookTags.size();
        return std::move(snapshot_);
    }

  private:
    // Records the error and returns false so callers can end with a single return Fail(...).
    bool Fail(const std::string& error) {
        snapshot_.Error = error;
        return false;
    }

    // The depth becomes the request's Depth header; a transport or status error and an unparsable
    // multistatus both end in Fail.
    bool Propfind(const std::string& url, int depth, const char* body, std::vector<TDavResponse>* responses) {
        TDavAnswer answer = client_.Request("PROPFIND", url, depth, body);
        if (!answer.Error.empty()) return Fail(answer.Error);
        std::string error;
        if (!ParseMultistatus(answer.Body, responses, &error))
            return Fail(Format(GetText(kTextSyncBadAnswer), {error}));
        return true;
    }

    // The response about the address itself, or nullptr.
    static const TDavResponse* Self(const std::vector<TDavResponse>& responses, const std::string& url) {
        // Compares normal forms so absolute, relative, percent-encoded and trailing-slash
        // spellings of one address match.
        const std::string own = NormalHref(url);
        for (const TDavResponse& r : responses)
            if (NormalHref(r.Href) == own) return &r;
        return nullptr;
    }

    // The link's address: an address book, or a home whose address books are listed.
    bool Discover(std::vector<std::pair<std::string, std::string>>& books) {
        std::vector<TDavResponse> responses;
        if (!Propfind(link_.Source, 0, kBookProps, &responses)) return false;
        const TDavResponse* self = Self(responses, link_.Source);
        // A lone response under another spelling of the address is taken as the answer about the
        // address itself.
        if (!self && responses.size() == 1) self = &responses.front();
        if (self && self->IsAddressBook) {
            snapshot_.Kind = "addressbook";
            books.emplace_back(link_.Source, ChangeTag(*self));
            return true;
        }
        // The link is no address book, so it is tried as a home listed at depth 1.
        if (!ListHome(link_.Source, books)) return false;
        if (!books.empty()) return true;
        // A server's root or a principal names the home of the user's address books.
        std::vector<std::string> homes = self ? self->HomeSetHrefs : std::vector<std::string>{};
        if (homes.empty() && self && !self->PrincipalHrefs.empty()) {
            // Only the first principal is asked, its href resolved against the link's address.
            const std::string principal = ResolveHref(link_.Source, self->PrincipalHrefs.front());
            if (!Propfind(principal, 0, kHomeSetProps, &responses)) return false;
            for (const TDavResponse& r : responses) homes.insert(homes.end(), r.HomeSetHrefs.begin(), r.HomeSetHrefs.end());
        }
        if (homes.empty()) return Fail(GetText(kTextSyncNoAddressBook));
        // Only the first home named is used.
        const std::string home = ResolveHref(link_.Source, homes.front());
        if (!ListHome(home, books)) return false;
        // Stored so a later run can list this home directly.
        snapshot_.Home = home;
        return true;
    }

    // The address books of a home; none is no failure here.
    bool ListHome(const std::string& home, std::vector<std::pair<std::string, std::string>>& books) {
        std::vector<TDavResponse> responses;
        if (!Propfind(home, 1, kBookProps, &responses)) return false;
        const std::string own = NormalHref(home);
        for (const TDavResponse& r : responses)
            if (r.IsAddressBook && NormalHref(r.Href) != own)
                books.emplace_back(ResolveHref(home, r.Href), ChangeTag(r));
        if (!books.empty()) snapshot_.Kind = "home";
        // A home that lists no address book now has lost them all to an error more likely than
        // to its user: nothing is removed on its word.
        if (books.empty() && state_.Kind == "home") return Fail(GetText(kTextSyncNoAddressBook));
        return true;
    }

    // The cards of one address book: unchanged ones as remembered, the others read.
    bool ReadBook(const std::string& url, const std::string& tag) {
        const std::string path = NormalHref(url);
        // The tag is stored under the book's normal path even when empty, ready for the next run's
        // comparison.
        snapshot_.BookTags[path] = tag;
        auto known_tag = state_.BookTags.find(path);
        // An empty tag never counts as unchanged. For path "/dav/a" the prefix "/dav/a/" matches
        // "/dav/a/1.vcf" but not "/dav/ab/1.vcf".
        if (!tag.empty() && known_tag != state_.BookTags.end() && known_tag->second == tag) {
            const std::string prefix = path + "/";
            for (const auto& [key, item] : state_.Items)
                if (NormalHref(key).rfind(prefix, 0) == 0)
                    snapshot_.Items.push_back({key, item.ETag, TSnapshotItem::TState::Unchanged, "", ""});
            return true;
        }
        // Counted before any request, so Run reports a change even if this book then fails.
        ++changed_books_;
        std::vector<TDavResponse> responses;
        if (!Propfind(url, 1, kCardProps, &responses)) return false;
        // What is remembered, by the normal form of its href.
        std::map<std::string, const std::pair<const std::string, TLinkState::TItem>*> known;
        // Covers the remembered items of every book, looked up by normal href.
        for (const auto& item : state_.Items) known[NormalHref(item.first)] = &item;
        std::vector<std::string> wanted;
        std::map<std::string, size_t> position;  // normal href -> item
        const std::string own = NormalHref(path);
        for (const TDavResponse& r : responses) {
            const std::string normal = NormalHref(r.Href);
            // Sub-collections, the book itself and hrefs that normalise to nothing are not cards.
            if (r.IsCollection || normal == own || normal.empty()) continue;
            TSnapshotItem item;
            item.Key = r.Href;
            item.ETag = r.ETag.value_or("");
            auto found = known.find(normal);
            // Unchanged needs a non-empty etag equal to the remembered one; the remembered key
            // spelling is kept so keys stay stable between runs.
            if (found != known.end() && !item.ETag.empty() && found->second->second.ETag == item.ETag) {
                item.Key = found->second->first;
                item.State = TSnapshotItem::TState::Unchanged;
            } else {
                wanted.push_back(r.Href);
                // The index is taken before the push; snapshot_.Items only grows from here on, so
                // it stays valid for the multiget results.
                position[normal] = snapshot_.Items.size();
                // Until the card comes, it counts as one the server did not send.
                item.State = TSnapshotItem::TState::Broken;
                item.Reason = GetText(kTextSkipCardNotSent);
            }
            snapshot_.Items.push_back(std::move(item));
        }
        // With 450 wanted cards the batches cover 0–199, 200–399 and 400–449.
        for (size_t from = 0; from < wanted.size(); from += kMultigetBatch) {
            std::string body =
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                "<C:addressbook-multiget xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
                "<D:prop><D:getetag/><C:address-data/></D:prop>";
            for (size_t i = from; i < std::min(wanted.size(), from + kMultigetBatch); ++i)
                body += "<D:href>" + HtmlEscape(wanted[i]) + "</D:href>";
            body += "</C:addressbook-multiget>";
            // Sent to the book's address with depth 0.
            TDavAnswer answer = client_.Request("REPORT", url, 0, body);
            if (!answer.Error.empty()) return Fail(answer.Error);
            std::string error;
            std::vector<TDavResponse> cards;
            if (!ParseMultistatus(answer.Body, &cards, &error))
                return Fail(Format(GetText(kTextSyncBadAnswer), {error}));
            for (TDavResponse& card : cards) {
                auto at = position.find(NormalHref(card.Href));
                // Cards not asked for or without address data keep the Broken state and its
                // reason.
                if (at == position.end() || !card.AddressData) continue;
                TSnapshotItem& item = snapshot_.Items[at->second];
                item.State = TSnapshotItem::TState::Read;
                item.Text = std::move(*card.AddressData);
                // The multiget's etag replaces the listed one when present, since the card may
                // have changed in between.
                if (card.ETag) item.ETag = *card.ETag;
                item.Reason.clear();
            }
        }
        return true;
    }

    const TLink& link_;
    const TLinkState& state_;
    TDavClient client_;
    TLinkSnapshot snapshot_;
    // Books actually read in this run; Run needs zero to report the link unchanged.
    int changed_books_ = 0;
};

}  // namespace

// A fresh fetcher, and with it a fresh client and request count, for each call.
TLinkSnapshot FetchCardDav(const TLink& link, const TLinkState& state, const TSyncSettings& settings) {
    return TCardDavFetch(link, state, settings).Run();
}

}  // namespace tw
