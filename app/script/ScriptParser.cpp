/*
 * Turns script text into a list of steps and turns a step back into text for reports. Parse reads
 * line by line, cuts the comment off with Code and gives the remainder to ParseLine, which looks
 * up the command and draws its arguments from a Cursor moving left to right. Errors travel as
 * SyntaxError exceptions that gain context on the way out, and Parse converts the first one into
 * its error string, so none of them leaves it.
 */
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "app/script/Script.h"

namespace Ludo::Script {

namespace {

struct SyntaxError {
    std::string what;
};

// The inverse of Cursor::Text for quoted texts: quotes and backslashes get a backslash, so a
// described step can be read back with the same text.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r");
    // A blank input must leave here, since substr with npos as its start would throw.
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// Reads the words and texts of one line, left to right.
class Cursor {
public:
    // Only a view is kept, so the string behind it must outlive the cursor; the words handed out
    // are copies.
    explicit Cursor(std::string_view rest) : rest_(rest) {}

    bool AtEnd() const { return Trim(rest_).empty(); }

    // Stops at the blank after the word and leaves it in place for the next Skip: from "wait 5" it
    // returns "wait" and keeps " 5".
    std::string Word(const char* what) {
        Skip();
        if (rest_.empty()) throw SyntaxError{std::string("needs ") + what};
        auto end = rest_.find_first_of(" \t");
        std::string w(rest_.substr(0, end));
        rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end);
        return w;
    }

    std::string Name() {
        std::string w = Word("a @NAME");
        if (w.size() < 2 || w[0] != '@') throw SyntaxError{"needs a @NAME, not \"" + w + "\""};
        return w.substr(1);
    }

    double Number(const char* what) {
        std::string w = Word(what);
        return ToNumber(w, what);
    }

    // A quoted text, or else the rest of the line.
    std::string Text() {
        Skip();
        if (rest_.empty()) throw SyntaxError{"needs a text"};
        // Without an opening quote everything left is the text, so a quote further along is an
        // ordinary character and no argument can follow.
        if (rest_[0] != '"') {
            std::string t = Trim(rest_);
            rest_ = {};
            return t;
        }
        std::string t;
        for (std::size_t i = 1; i < rest_.size(); ++i) {
            char c = rest_[i];
            // A backslash makes the next character literal, whichever it is, so \n gives the
            // letter n and not a line break.
            if (c == '\\' && i + 1 < rest_.size()) {
                t += rest_[++i];
            } else if (c == '"') {
                // What follows the closing quote stays in the cursor, for a time-out to be read
                // from or for End to object to.
                rest_ = rest_.substr(i + 1);
                return t;
            } else {
                t += c;
            }
        }
        throw SyntaxError{"has a text with no closing quote"};
    }

    // Skips leading blanks as a side effect, but consumes nothing of the argument itself.
    bool NextIsQuoted() {
        Skip();
        return !rest_.empty() && rest_[0] == '"';
    }

    std::string_view Rest() const { return rest_; }

    void End() {
        if (!AtEnd()) throw SyntaxError{"has more than it takes: \"" + Trim(rest_) + "\""};
    }

    static double ToNumber(const std::string& w, const char* what) {
        char* end = nullptr;
        double v = std::strtod(w.c_str(), &end);
        // The whole word must be a number: "5s" stops strtod at the s. The empty check is needed
        // because strtod would end on the terminator there and pass it as 0; isfinite turns away
        // "inf", "nan" and overflows such as 1e999.
        if (w.empty() || *end != '\0' || !std::isfinite(v)) throw SyntaxError{std::string("needs ") + what + ", not \"" + w + "\""};
        return v;
    }

private:
    void Skip() {
        while (!rest_.empty() && (rest_[0] == ' ' || rest_[0] == '\t')) rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

// The same test as ToNumber, but as a question, for places where a word that is no number is
// simply text.
bool IsNumber(std::string_view w) {
    if (w.empty()) return false;
    std::string s(w);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(v);
}

double Seconds(Cursor& c) {
    double s = c.Number("a number of seconds");
    if (s < 0) throw SyntaxError{"needs a number of seconds that is not negative"};
    return s;
}

// TEXT or @NAME, then an optional time-out.
void TextOrNameThenSeconds(Cursor& c, Step& s) {
    if (c.NextIsQuoted()) {
        s.text = c.Text();
    } else {
        // Unquoted, the last word is ambiguous and a number wins: `wait-for Level 2` waits 2
        // seconds for "Level", while `wait-for Level 2 5` waits 5 seconds for "Level 2". Quoting
        // the text settles it.
        std::string all = Trim(c.Rest());
        if (all.empty()) throw SyntaxError{"needs a text or a @NAME"};
        // A last word that is a number is the time-out: `wait-for Play 5`.
        auto space = all.find_last_of(" \t");
        std::string body = all;
        // A single word is never taken as the time-out, so `wait-for 5` looks for the text "5" and
        // keeps the default wait.
        const std::string last = space == std::string::npos ? std::string{} : all.substr(space + 1);
        if (IsNumber(last)) {
            body = Trim(all.substr(0, space));
            Cursor rest(last);
            s.seconds = Seconds(rest);
        }
        if (body[0] == '@') {
            if (body.size() < 2 || body.find_first_of(" \t") != std::string::npos)
                throw SyntaxError{"needs a @NAME, not \"" + body + "\""};
            s.name = body.substr(1);
        } else {
            s.text = body;
        }
        // The argument was read from a copy, so the cursor is emptied by hand; otherwise End would
        // report it as left over.
        c = Cursor({});
        return;
    }
    if (!c.AtEnd()) s.seconds = Seconds(c);
}

Step ParseLine(std::string_view line, int number) {
    Cursor c(line);
    const std::string word = c.Word("a step");
    static const std::map<std::string, Command> commands = {
        {"tap", Command::Tap},           {"touch", Command::Touch},       {"type", Command::Type},
        {"drag", Command::Drag},         {"back", Command::Back},
        {"wait", Command::Wait},         {"wait-for", Command::WaitFor},
        {"expect-text", Command::ExpectText}, {"print", Command::Print},
        {"expect-scene", Command::ExpectScene}, {"snapshot", Command::Snapshot},
        {"check-layout", Command::CheckLayout},
        {"network", Command::Network},   {"quit", Command::Quit},
    };
    auto known = commands.find(word);
    // Thrown outside the try below, so the word is not put in front of a message that already
    // names it.
    if (known == commands.end()) throw SyntaxError{"unknown step \"" + word + "\""};
    Step s;
    s.line = number;
    s.command = known->second;
    try {
        switch (s.command) {
            case Command::Tap: {
                // The quote test comes first so that a label beginning with @ can still be tapped
                // by quoting it.
                if (!c.NextIsQuoted() && Trim(c.Rest()).starts_with('@')) s.name = c.Name();
                else s.text = c.Text();
                break;
            }
            case Command::Touch:
                s.name = c.Name();
                break;
            case Command::Type:
                s.name = c.Name();
                // A missing text is allowed and means the empty one: type then clears the field,
                // and expect-text below expects nothing to be shown.
                s.text = c.AtEnd() ? std::string{} : c.Text();
                break;
            case Command::Drag:
                s.name = c.Name();
                s.dx = static_cast<float>(c.Number("DX DY in canvas points"));
                s.dy = static_cast<float>(c.Number("DX DY in canvas points"));
                break;
            case Command::CheckLayout:
                if (!c.AtEnd()) {
                    const std::string mode = c.Word("report");
                    if (mode != "report") throw SyntaxError{"takes only the word report, not \"" + mode + "\""};
                    s.on = false;  // report, do not fail
                }
                break;
            case Command::Back:
            case Command::Quit:
                break;
            case Command::Wait:
                s.seconds = Seconds(c);
                break;
            case Command::WaitFor:
                // The default has to be in place before the call, which overwrites it only when a
                // time-out is given.
                s.seconds = kDefaultWaitSeconds;
                TextOrNameThenSeconds(c, s);
                break;
            case Command::ExpectText:
                s.name = c.Name();
                s.text = c.AtEnd() ? std::string{} : c.Text();
                break;
            case Command::Print:
                s.name = c.Name();
                break;
            case Command::ExpectScene:
                s.text = c.Word("a scene name");
                s.seconds = c.AtEnd() ? kDefaultWaitSeconds : Seconds(c);
                break;
            case Command::Snapshot: {
                s.text = c.Text();
                std::string lower;
                for (char ch : s.text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                // The ending is compared in lower case while s.text keeps its spelling. ".png"
                // alone is refused for having no name before the ending.
                if (!lower.ends_with(".png") || lower.size() <= 4) throw SyntaxError{"needs a file name ending in .png"};
                break;
            }
            case Command::Network: {
                std::string v = c.Word("off or on");
                if (v != "off" && v != "on") throw SyntaxError{"needs off or on, not \"" + v + "\""};
                s.on = v == "on";
                break;
            }
        }
        // Catches surplus arguments for all commands in one place: `back now` fails with: back has
        // more than it takes: "now".
        c.End();
    } catch (const SyntaxError& e) {
        throw SyntaxError{word + " " + e.what};
    }
    return s;
}

// The line without its comment; a # inside a quoted text is text.
std::string_view Code(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Skipping the character after a backslash keeps \" from closing the text. In `tap "A#1" #
        // go` only the second # starts a comment.
        if (quoted && line[i] == '\\') ++i;
        else if (line[i] == '"') quoted = !quoted;
        else if (line[i] == '#' && !quoted) return line.substr(0, i);
    }
    return line;
}

}  // namespace

std::string Step::Describe() const {
    auto target = [&] { return name.empty() ? Quote(text) : "@" + name; };
    // The stream prints numbers in short form, 10 rather than the 10.000000 that std::to_string
    // would give.
    std::ostringstream o;
    switch (command) {
        case Command::Tap: return "tap " + target();
        case Command::Touch: return "touch @" + name;
        case Command::Type: return "type @" + name + " " + Quote(text);
        case Command::Drag: o << "drag @" << name << " " << dx << " " << dy; return o.str();
        case Command::Back: return "back";
        case Command::Wait: o << "wait " << seconds; return o.str();
        case Command::WaitFor: o << "wait-for " << target() << " " << seconds; return o.str();
        case Command::ExpectText: return "expect-text @" + name + " " + Quote(text);
        case Command::Print: return "print @" + name;
        case Command::ExpectScene: return "expect-scene " + text;
        case Command::Snapshot: return "snapshot " + text;
        case Command::CheckLayout: return on ? "check-layout" : "check-layout report";
        case Command::Network: return on ? "network on" : "network off";
        case Command::Quit: return "quit";
    }
    return {};
}

std::optional<std::vector<Step>> Parse(std::istream& in, std::string& error) {
    std::vector<Step> steps;
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // file.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string_view code = Code(line);
        if (Trim(code).empty()) continue;
        try {
            steps.push_back(ParseLine(code, number));
        } catch (const SyntaxError& e) {
            error = "line " + std::to_string(number) + ": " + e.what;
            // One bad line discards the steps already read, so a script is either taken whole or
            // not at all. A script without steps is no error and gives an empty list.
            return std::nullopt;
        }
    }
    return steps;
}

}  // namespace Ludo::Script
