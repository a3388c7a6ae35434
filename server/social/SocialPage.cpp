// What the social service shows: players' pictures as JPEGs and the page of circles, levels and
// wall posts (server-rendered HTML, every player's text escaped).
#include "social/Picture.h"
#include "social/SocialService.h"

#include "core/Text.h"

#include "engine/io/Base64.h"
#include "engine/io/Http.h"

#include <map>

namespace lumora::server::social {
namespace {

// Serves what a browser loads: a player's picture, a wall post's photo, and the HTML page that
// ties them together. The two image handlers take an id from the path, read base64 text from the
// store and answer with decoded bytes. The page handler reads the optional circle argument, builds
// a table for each circle it shows and then the wall, and its img tags lead the browser back to
// the image handlers. The store keeps players' texts literally, so they are escaped here as they
// are joined into the HTML.
std::string argument(const Request& request, const char* name) {
    const auto found = request.queryArgs.find(name);
    return found == request.queryArgs.end() ? "" : found->second;
}

// The body string serves as a byte buffer: the iterator copy keeps zero bytes inside the JPEG,
// where a C string copy would stop.
Response jpeg(const std::vector<uint8_t>& bytes) {
    Response response;
    response.contentType = "image/jpeg";
    response.body.assign(bytes.begin(), bytes.end());
    return response;
}

// "/<digits>/<what>" -> the id, or 0.
int64_t idInPath(const std::string& path, const std::string& prefix, const std::string& what) {
    if (path.rfind(prefix, 0) != 0) return 0;
    const std::string rest = path.substr(prefix.size());
    const size_t slash = rest.find('/');
    // With the prefix "/", the path "/12/picture" splits into "12" and "picture". The whole
    // remainder must equal `what`, so "/12/picture/x" gives 0.
    if (slash == std::string::npos || rest.substr(slash + 1) != what) return 0;
    const std::string digits = rest.substr(0, slash);
    // Eighteen digits always fit an int64_t, so stoll cannot throw out of range, and the digit
    // test keeps out the signs and spaces that stoll would accept. An id of "0" also comes back as
    // 0, which the callers treat as no such page.
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoll(digits);
}

// Sent inside the page, so no second request is needed for the styles. The fixed table layout
// takes column widths from the header row, which keeps the columns of different circles in line.
constexpr const char* kStyle = R"(
body { font-family: "Lato", "Helvetica Neue", Arial, sans-serif; margin: 0; background: #f4f1fb; color: #2b2540; }
header { background: linear-gradient(120deg, #5b3fa8, #2a8fbd); color: white; padding: 22px 32px; }
header h1 { margin: 0; font-size: 28px; } header p { margin: 6px 0 0; opacity: .85; }
main { max-width: 960px; margin: 0 auto; padding: 20px 24px 40px; }
section { background: white; border-radius: 12px; box-shadow: 0 2px 8px rgba(43,37,64,.08); margin: 18px 0; padding: 16px 20px; }
h2 { margin: 0 0 12px; font-size: 20px; color: #5b3fa8; }
table { border-collapse: collapse; width: 100%; table-layout: fixed; }
th.face { width: 56px; } th.level { width: 120px; }
td, th { text-align: left; padding: 6px 8px; border-bottom: 1px solid #ece8f5; vertical-align: middle; }
th { font-size: 13px; text-transform: uppercase; letter-spacing: .04em; color: #7a7291; }
img.face { width: 40px; height: 40px; border-radius: 50%; }
.post { border-bottom: 1px solid #ece8f5; padding: 10px 0; } .post:last-child { border-bottom: 0; }
.post .who { font-weight: bold; } .post .when { color: #7a7291; font-size: 13px; }
.post .title { font-weight: bold; margin-top: 4px; } .post img.photo { max-width: 320px; border-radius: 8px; margin-top: 6px; }
.empty { color: #7a7291; font-style: italic; }
nav a { margin-right: 12px; color: #5b3fa8; }
)";

} // namespace

// Checks the path, then the size, then the player, and reads the picture text last. A stored
// picture that does not decode or scale falls through to the generated one, so a known player
// still gets an image.
Response SocialService::picture(const Request& request) {
    const int64_t id = idInPath(request.path, "/", "picture");
    if (id == 0) return errorAnswer(404, "no such page");
    const auto size =
        pictureSizeFrom(argument(request, "width"), argument(request, "height"), argument(request, "type"));
    if (!size)
        return errorAnswer(400, "width and height need 1 to 1024, or type square, small, normal or large");
    const auto player = store_.player(id);
    if (!player) return errorAnswer(404, "no such player");
    // The flag came with the player row, so the long base64 text is queried only for players who
    // have one.
    if (player->hasPicture) {
        const auto stored = eng::base64Decode(store_.picture(id));
        if (stored) {
            const auto bytes = scaledPicture(*stored, *size);
            if (!bytes.empty()) return jpeg(bytes);
        }
    }
    return jpeg(generatedPicture(player->id, player->name, *size));
}

// The store gives an empty text both for an unknown post and for a post without a photo, so both
// end as 404. The photo goes out at its stored size, with no scaling as in picture().
Response SocialService::wallPhoto(const Request& request) {
    const int64_t id = idInPath(request.path, "/social/wall/", "photo");
    if (id == 0) return errorAnswer(404, "no such page");
    const auto bytes = eng::base64Decode(store_.wallPhoto(id));
    if (!bytes || bytes->empty()) return errorAnswer(404, "no such photo");
    Response response;
    response.contentType = "image/jpeg";
    response.body = *bytes;
    return response;
}

Response SocialService::page(const Request& request) {
    const std::string only = argument(request, "circle");
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>Lumora friends</title><style>";
    html += kStyle;
    html += "</style></head><body><header><h1>Lumora friends</h1><p>Circles of players, their levels and "
            "what they shared</p></header><main>";
    const std::vector<std::string> names = store_.circleNames();
    // With a single circle the menu would offer two links to the same content.
    if (names.size() > 1) {
        html += "<nav>";
        html += "<a href=\"/social\">All circles</a>";
        // The order of the two calls matters: percent-encoding makes the name one query value, so
        // that an & in it does not start another argument, and escaping then fits the result into
        // the attribute.
        for (const std::string& name : names)
            html += "<a href=\"/social?circle=" + escapeHtml(eng::percentEncode(name)) + "\">" +
                    escapeHtml(name) + "</a>";
        html += "</nav>";
    }
    bool any = false;
    for (const std::string& name : names) {
        // A circle name that matches none of the stored ones skips every section, leaves `any`
        // false and so shows the empty text below.
        if (!only.empty() && name != only) continue;
        any = true;
        html += "<section><h2>Circle: " + escapeHtml(name) +
                "</h2><table><tr><th class=\"face\"></th><th>Player</th>"
                "<th class=\"level\">Level</th></tr>";
        // The pictures are asked for at 80 pixels and styled to 40, which keeps them sharp on
        // dense screens. A missing score shows a dash, while a posted 0 shows as 0.
        for (const Player& p : store_.circle(name)) {
            html += "<tr><td><img class=\"face\" alt=\"\" src=\"/" + std::to_string(p.id) +
                    "/picture?width=80&amp;height=80\"></td><td>" + escapeHtml(p.name) + "</td><td>" +
                    (p.score ? std::to_string(*p.score) : std::string("&ndash;")) + "</td></tr>";
        }
        html += "</table></section>";
    }
    if (!any) html += "<section><p class=\"empty\">Nobody has logged in yet.</p></section>";

    html += "<section><h2>Wall</h2>";
    // The same argument that filters the tables filters the wall; when it is empty, the store
    // returns posts of all circles. At most the 50 newest are shown.
    const auto posts = store_.wall(only, 50);
    if (posts.empty()) html += "<p class=\"empty\">Nothing shared yet.</p>";
    for (const WallPost& post : posts) {
        html += "<div class=\"post\"><span class=\"who\">" + escapeHtml(post.playerName) +
                "</span> <span class=\"when\">" + escapeHtml(post.circle) + " &middot; " +
                escapeHtml(post.created) + " UTC</span>";
        if (!post.title.empty() || !post.caption.empty())
            html += "<div class=\"title\">" + escapeHtml(post.title) +
                    (post.caption.empty() ? "" : " &mdash; " + escapeHtml(post.caption)) + "</div>";
        if (!post.message.empty()) html += "<div>" + escapeHtml(post.message) + "</div>";
        if (!post.description.empty()) html += "<div>" + escapeHtml(post.description) + "</div>";
        // Only web addresses become links; anything else is shown as text.
        const bool webLink = post.link.rfind("http://", 0) == 0 || post.link.rfind("https://", 0) == 0;
        // Escaping alone would not be enough here, because it leaves a scheme such as javascript:
        // intact inside href. A link that fails the test adds no line to the post.
        if (webLink)
            html += "<div><a rel=\"nofollow noopener\" href=\"" + escapeHtml(post.link) + "\">" +
                    escapeHtml(post.link) + "</a></div>";
        // The flag comes from the wall query without the photo itself; the browser fetches the
        // bytes from wallPhoto() by post id.
        if (post.hasPhoto)
            html +=
                "<img class=\"photo\" alt=\"\" src=\"/social/wall/" + std::to_string(post.id) + "/photo\">";
        html += "</div>";
    }
    html += "</section></main></body></html>\n";
    Response response;
    response.contentType = "text/html; charset=utf-8";
    response.body = std::move(html);
    return response;
}

} // namespace lumora::server::social
