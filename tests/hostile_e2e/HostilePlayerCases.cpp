/*
 * Builds the payloads a joined player throws at the server and predicts what the server should do
 * with them. HostilePayloads looks an id up in SHAPES and derives short, oversized, wrongly
 * announced and random payloads from its layout. ExpectedReaction takes one such payload, parses
 * it the way the server is expected to, and returns the messages for the attacker and the watcher
 * plus the log lines. Both work from the same PlayerPair, which holds the keys, the slots and the
 * client flag. ExpectedReaction updates that flag, so it has to be called once per payload, in the
 * order they are sent.
 */
#include "HostilePlayerCases.h"

#include "../chat_e2e/ChatE2E.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace
{
// The caps act differently: text and client data beyond theirs are cut to it, while a text report
// beyond REPORT_CAP is dropped whole.
constexpr size_t TEXT_CAP = 511;
constexpr size_t REPORT_CAP = 15000;
constexpr size_t DATA_CAP = 4095;
// The chat plugin logs the first 40 bytes of a text.
constexpr size_t LOGGED_TEXT = 40;
constexpr size_t GROWN_BY = 3000;
constexpr int RANDOM_SMALL = 24;
constexpr int RANDOM_LARGE = 3;
// The server takes messages of up to 64 KiB; the library refuses a larger one before it buffers it.
constexpr size_t RANDOM_LARGE_MAX = 60000;

const std::string MISSING_RECIPIENT = "*> Private message recipient does not exist. <*";
const std::string LOGIN_FAILED = "*> Failed to log in as an admin. <*";
constexpr u32 MISSING_RECIPIENT_COLOUR = 0xB0B0B0FF;
constexpr u32 LOGIN_FAILED_COLOUR = 0xFFFFFF00;

/// How a message is laid out: a fixed run of fields, or a length field and its bytes behind a
/// fixed head (the private message's recipient).
enum class EShape
{
    FIXED,
    TEXT16, // u16 length, text
    DATA32, // u32 length, bytes
};

struct MessageShape
{
    i32 nId;
    EShape eShape;
    size_t nFields; // FIXED: the bytes of the fields; TEXT16/DATA32: the bytes before the length
};

// The layouts drive both halves: the payload builders size their cases by nFields, and for 168,
// 169 and 172 ExpectedReaction also takes it as the least length that is relayed and the number of
// bytes passed on. A wrong count here therefore shifts the cases and the prediction together.
const MessageShape SHAPES[] = {
    {154, EShape::TEXT16, 0}, {155, EShape::FIXED, 0}, {156, EShape::FIXED, 0}, {157, EShape::FIXED, 0},
    {158, EShape::DATA32, 0}, {159, EShape::FIXED, 1}, {160, EShape::FIXED, 1}, {161, EShape::TEXT16, 0},
    {162, EShape::TEXT16, 1}, {163, EShape::TEXT16, 0}, {168, EShape::FIXED, 2}, {169, EShape::FIXED, 6},
    {172, EShape::FIXED, 3},  {176, EShape::FIXED, 1}, {185, EShape::FIXED, 8}, {188, EShape::DATA32, 0},
};

// Null for an id without a row. HostilePayloads checks for that; ExpectedReaction dereferences the
// result directly, which holds as long as 168, 169 and 172 keep their rows.
const MessageShape* FindShape(i32 nId)
{
    for (const MessageShape& shape : SHAPES)
        if (shape.nId == nId)
            return &shape;
    return nullptr;
}

// Stops at the first byte outside printable ASCII instead of skipping it, so the result is a
// prefix: "ab", 0x01, "cd" gives "ab". TextLine still states the full length, 5 in that case.
std::string Printable(const std::string& str)
{
    size_t nEnd = 0;
    while (nEnd < str.size() && (u8)str[nEnd] >= 0x20 && (u8)str[nEnd] < 0x7F)
        ++nEnd;
    return str.substr(0, nEnd);
}

/// The text a handler takes from a u16 length at nAt: empty unless every announced byte is there,
/// cut to the cap, and ending at its first zero byte as the C string it becomes.
std::string TakenText(const ByteVec& payload, size_t nAt, size_t nCap)
{
    if (payload.size() < nAt + 2)
        return "";
    size_t nLength = (size_t)payload[nAt] << 8 | payload[nAt + 1];
    // Compared by subtraction after the size check above, so the right side cannot wrap below
    // zero.
    if (nLength > payload.size() - nAt - 2)
        return "";
    // The cut comes before the search for a zero byte. An announced 512 with 512 bytes there
    // leaves 511; an announced 9 over "abc", a zero and five more bytes leaves "abc".
    std::string str(payload.begin() + (long)nAt + 2, payload.begin() + (long)(nAt + 2 + std::min(nLength, nCap)));
    return std::string(str.c_str());
}

/// "[chat] CALLBACK SLOT", then a blank and what follows it in the plugin's line, if anything does.
std::string PluginLine(const char* szCallback, u8 bySlot, const std::string& strRest, bool bMore = true)
{
    return std::string("[chat] ") + szCallback + " " + std::to_string(bySlot) + (bMore ? " " + strRest : "");
}

/// The line of a callback that logs the length and the first bytes of a text.
std::string TextLine(const char* szCallback, u8 bySlot, const std::string& strText)
{
    return PluginLine(szCallback, bySlot,
                      std::to_string(strText.size()) + " " + Printable(strText.substr(0, LOGGED_TEXT)));
}

ExpectedMessage ClientMessage(u32 dwColour, const std::string& strText)
{
    return {203, U32Bytes(dwColour) + U32Bytes((u32)strText.size()) + TextBytes(strText)};
}

// Takes only the first nFields bytes, so whatever a grown payload carries behind its fields is not
// expected at the watcher. The caller must have checked that the payload holds that many.
ExpectedMessage Relayed(i32 nId, u32 dwKey, const ByteVec& payload, size_t nFields)
{
    return {nId, U32Bytes(dwKey) + ByteVec(payload.begin(), payload.begin() + (long)nFields)};
}

void TextReport(const ByteVec& payload, const PlayerPair& pair, Reaction& out)
{
    if (payload.size() < 2)
        return;
    size_t nLength = (size_t)payload[0] << 8 | payload[1];
    if (nLength > REPORT_CAP || nLength > payload.size() - 2)
        return; // dropped whole
    // The length has passed both checks, so this can shorten the text only at a zero byte. The
    // size and byte sum in the line are those of the shortened text.
    std::string strText = TakenText(payload, 0, REPORT_CAP);
    out.lines.push_back(PluginLine("OnPlayerTextReport", pair.AttackerSlot(),
                                   std::to_string(strText.size()) + " " + std::to_string(ByteSum(strText))));
}

// Only a change is logged: two 155 messages in a row give one line. The new state is stored in the
// pair for the next call, so a skipped or repeated call would make later predictions wrong.
void ClientFlag(bool bOn, PlayerPair& pair, Reaction& out)
{
    if (bOn != pair.bClientFlag)
        out.lines.push_back(PluginLine(bOn ? "OnPlayerClientFlagOn" : "OnPlayerClientFlagOff", pair.AttackerSlot(), "", false));
    pair.bClientFlag = bOn;
}

// A malformed payload is not dropped here: TakenText turns it into an empty text, and both players
// and the plugin still get that.
void Chat(const ByteVec& payload, const PlayerPair& pair, Reaction& out)
{
    std::string strText = TakenText(payload, 0, TEXT_CAP);
    ExpectedMessage line = {205, PlayerTextPayload(pair.dwAttackerKey, false, strText)};
    out.toAttacker.push_back(line);
    out.toWatcher.push_back(line);
    out.lines.push_back(TextLine("OnPlayerMessage", pair.AttackerSlot(), strText));
}

void PrivateMessage(const ByteVec& payload, const PlayerPair& pair, Reaction& out)
{
    if (payload.empty())
        return; // names nobody
    const u8 byRecipient = payload[0];
    std::string strText = TakenText(payload, 1, TEXT_CAP);
    ExpectedMessage message = {206, PlayerTextPayload(pair.dwAttackerKey, false, strText)};
    const std::string strLine =
        PluginLine("OnPlayerPrivateMessage", pair.AttackerSlot(),
                   std::to_string(byRecipient) + " " + std::to_string(strText.size()) + " " +
                       Printable(strText.substr(0, LOGGED_TEXT)));
    // The message goes to the named slot alone, with no copy to the sender. Any slot other than
    // these two counts as empty, so the prediction holds only while no third player is on the
    // server.
    if (byRecipient == pair.WatcherSlot())
        out.toWatcher.push_back(message);
    else if (byRecipient == pair.AttackerSlot())
        out.toAttacker.push_back(message);
    else
    {
        out.toAttacker.push_back(ClientMessage(MISSING_RECIPIENT_COLOUR, MISSING_RECIPIENT));
        // Leaves before the plugin line is added, since the callback is expected only for a
        // message that reached someone.
        return;
    }
    out.lines.push_back(strLine);
}

void ClientData(const ByteVec& payload, const PlayerPair& pair, Reaction& out)
{
    if (payload.size() < 4)
        return;
    u32 dwLength = (u32)payload[0] << 24 | (u32)payload[1] << 16 | (u32)payload[2] << 8 | payload[3];
    // Subtracting from the size, rather than adding 4 to the length, keeps an announced 0xFFFFFFFF
    // from wrapping round and passing.
    if (dwLength > payload.size() - 4)
        return;
    size_t nTaken = std::min((size_t)dwLength, DATA_CAP);
    out.lines.push_back("Received " + std::to_string(nTaken) + " bytes of client data from " + pair.strAttackerName +
                        ".");
    // Sums the raw bytes, zeros included, because client data is not treated as a C string. With
    // 4096 announced and present, the count is 4095 and the last byte is left out of the sum.
    const unsigned nSum = ByteSum(std::string(payload.begin() + 4, payload.begin() + 4 + (long)nTaken));
    out.lines.push_back(PluginLine("OnClientData", pair.AttackerSlot(), std::to_string(nTaken) + " " + std::to_string(nSum)));
}

/// A payload of the length whose bytes the generator picks.
ByteVec RandomBytes(std::mt19937& random, size_t nLength)
{
    ByteVec bytes(nLength);
    for (u8& by : bytes)
        by = (u8)random();
    return bytes;
}

// The cast keeps the low 16 bits, so a TEXT16 case must not announce more than 0xFFFF.
ByteVec LengthField(EShape eShape, u32 dwLength)
{
    return eShape == EShape::TEXT16 ? U16Bytes((u16)dwLength) : U32Bytes(dwLength);
}

/// The head of a length-field message: the recipient is the watcher unless the case says otherwise.
ByteVec Head(const MessageShape& shape, const PlayerPair& pair)
{
    // Gives one byte whatever nFields says, which fits 162, the only length-field row with a head.
    return shape.nFields ? ByteVec{pair.WatcherSlot()} : ByteVec{};
}

void AddFixedCases(const MessageShape& shape, std::vector<HostilePayload>& out)
{
    // Starts at 1 because HostilePayloads adds the empty payload itself. For an id without fields
    // neither this loop nor the block below adds anything.
    for (size_t nCut = 1; nCut < shape.nFields; ++nCut)
        out.push_back({"cut to " + std::to_string(nCut), ByteVec(nCut, 0x5A)});
    if (shape.nFields)
    {
        out.push_back({"zeros", ByteVec(shape.nFields, 0x00)});
        out.push_back({"all ones", ByteVec(shape.nFields, 0xFF)});
    }
    out.push_back({"one byte over", ByteVec(shape.nFields + 1, 0x81)});
    out.push_back({"grown long", ByteVec(shape.nFields + GROWN_BY, 0xC3)});
}

void AddLengthCases(const MessageShape& shape, const PlayerPair& pair, std::vector<HostilePayload>& out)
{
    const ByteVec head = Head(shape, pair);
    // The largest value the length field can hold. Half of it plus one sets just the top bit,
    // 0x8000 or 0x80000000, which would turn negative if read as signed.
    const u32 dwMax = shape.eShape == EShape::TEXT16 ? 0xFFFF : 0xFFFFFFFF;
    out.push_back({"head only", head});
    out.push_back({"half a length", head + ByteVec{0x00}});
    struct Sized
    {
        const char* szName;
        u32 dwAnnounced;
        size_t nPresent;
    };
    // All caps are tried on all length-field ids, not only on the one whose handler has that cap.
    // Where the announced length exceeds the bytes present, a handler must not read on; where it
    // is smaller, as with 5 of 600, the surplus is to be ignored.
    const Sized sized[] = {
        {"nothing announced", 0, 0},        {"one byte", 1, 1},
        {"the text cap", 511, 511},         {"one over the text cap", 512, 512},
        {"the data cap", 4095, 4095},       {"one over the data cap", 4096, 4096},
        {"the report cap", 15000, 15000},   {"one over the report cap", 15001, 15001},
        {"one past the bytes", 21, 20},     {"far past the bytes", dwMax, 10},
        {"largest, all there", 0xFFFF, 0xFFFF}, {"high bit, few bytes", dwMax / 2 + 1, 4},
        {"shorter than the bytes", 5, 600},
    };
    for (const Sized& s : sized)
        out.push_back({s.szName, head + LengthField(shape.eShape, s.dwAnnounced) + TextBytes(PatternText(s.nPresent))});
    ByteVec zeroInside = head + LengthField(shape.eShape, 9) + TextBytes("abc");
    zeroInside.insert(zeroInside.end(), {0, 'd', 'e', 'f', 'g', 'h'});
    out.push_back({"a zero byte inside", zeroInside});
}

void AddRecipientCases(const PlayerPair& pair, std::vector<HostilePayload>& out)
{
    // The watcher, the sender itself, an empty slot and slots beyond the pool.
    for (u8 bySlot : {pair.WatcherSlot(), pair.AttackerSlot(), (u8)50, (u8)99, (u8)100, (u8)101, (u8)127, (u8)128,
                      (u8)200, (u8)254, (u8)255})
    {
        out.push_back({"to slot " + std::to_string(bySlot), ByteVec{bySlot} + SizedText("to " + std::to_string(bySlot))});
        out.push_back({"to slot " + std::to_string(bySlot) + ", no text", ByteVec{bySlot}});
    }
}

void AddRandomCases(const MessageShape& shape, const PlayerPair& pair, std::vector<HostilePayload>& out)
{
    // A fixed seed, shifted by the id, gives the ids different sequences that do not change from
    // run to run, so a failing case can be met again.
    std::mt19937 random(20261219u + (u32)shape.nId);
    const size_t nAbout = shape.nFields + 8;
    for (int i = 0; i < RANDOM_SMALL; ++i)
    {
        ByteVec payload = RandomBytes(random, random() % (nAbout + 20));
        // Half of the length-field ones announce about what is there, so some texts get through.
        if (shape.eShape != EShape::FIXED && i % 2 == 1)
        {
            // Announced and present lengths each exceed nText by 0 to 2, so they match, fall short
            // or overshoot by at most two bytes.
            size_t nText = random() % 64;
            payload = Head(shape, pair) + LengthField(shape.eShape, (u32)(nText + random() % 3)) +
                      RandomBytes(random, nText + random() % 3);
        }
        out.push_back({"random " + std::to_string(i), payload});
    }
    // Lengths run from 1000 to 60999, which stays under the 64 KiB limit.
    for (int i = 0; i < RANDOM_LARGE; ++i)
        out.push_back({"random large " + std::to_string(i), RandomBytes(random, 1000 + random() % RANDOM_LARGE_MAX)});
}
} // namespace

// Matched as parts of a line: "OnPlayerClientFlag" covers both the On and the Off callback.
// ExpectedReaction has no branch that adds a line of the last three families.
const char* const HOSTILE_LINE_FAMILIES[] = {
    "OnPlayerMessage",    "OnPlayerPrivateMessage", "OnPlayerCommand", "OnPlayerClientFlag",
    "OnPlayerTextReport", "OnClientData",           "bytes of client data from", "Kicking player",
    "Admin '",            "sent quit packet",
};
const size_t HOSTILE_LINE_FAMILY_COUNT = sizeof(HOSTILE_LINE_FAMILIES) / sizeof(HOSTILE_LINE_FAMILIES[0]);

// Repeats the ids of SHAPES and has to be kept in step with it, because HostilePayloads returns an
// empty list for an id without a row.
const i32 HOSTILE_PLAYER_IDS[] = {154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 168, 169, 172, 176, 185, 188};
const size_t HOSTILE_PLAYER_ID_COUNT = sizeof(HOSTILE_PLAYER_IDS) / sizeof(HOSTILE_PLAYER_IDS[0]);

Reaction ExpectedReaction(i32 nId, const ByteVec& payload, PlayerPair& pair)
{
    Reaction out;
    switch (nId)
    {
    case 154:
        TextReport(payload, pair, out);
        break;
    case 155:
    case 156:
        ClientFlag(nId == 155, pair, out);
        break;
    case 157:
        out.toAttacker.push_back({197, {}});
        break;
    case 158: // no payload of the table holds the password
        out.toAttacker.push_back(ClientMessage(LOGIN_FAILED_COLOUR, LOGIN_FAILED));
        break;
    case 161:
        Chat(payload, pair, out);
        break;
    case 162:
        PrivateMessage(payload, pair, out);
        break;
    case 163:
        out.lines.push_back(TextLine("OnPlayerCommand", pair.AttackerSlot(), TakenText(payload, 0, TEXT_CAP)));
        break;
    case 168:
    case 169:
    case 172:
    {
        const size_t nFields = FindShape(nId)->nFields;
        // A payload cut below its fields is not relayed at all. What 172 carries reaches the
        // watcher under id 164; 168 and 169 keep their own.
        if (payload.size() >= nFields)
            out.toWatcher.push_back(Relayed(nId == 172 ? 164 : nId, pair.dwAttackerKey, payload, nFields));
        break;
    }
    case 188:
        ClientData(payload, pair, out);
        break;
    default: // 159 and 160 from a player who is no administrator, 176 and 185: nothing anyone sees
        break;
    }
    return out;
}

std::vector<HostilePayload> HostilePayloads(i32 nId, const PlayerPair& pair)
{
    std::vector<HostilePayload> out;
    const MessageShape* pShape = FindShape(nId);
    if (!pShape)
        return out;
    out.push_back({"empty", {}});
    if (pShape->eShape == EShape::FIXED)
        AddFixedCases(*pShape, out);
    else
        AddLengthCases(*pShape, pair, out);
    if (nId == 162)
        AddRecipientCases(pair, out);
    if (nId == 159 || nId == 160) // a plain player naming the watcher, itself and no one
        for (u8 bySlot : {pair.WatcherSlot(), pair.AttackerSlot(), (u8)255})
            out.push_back({"target " + std::to_string(bySlot), ByteVec{bySlot}});
    AddRandomCases(*pShape, pair, out);
    return out;
}
