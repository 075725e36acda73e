/*
 * Builds query requests and trades them with the server over one loopback socket. Whatever
 * datagram arrives next counts as the answer; its content is not matched to the request.
 */
#include "QueryBrowser.h"

std::vector<u8> QueryRequest(u8 byOpcode, const std::vector<u8>& extra)
{
    // The last two bytes are the port, high byte first: 0x1F90 is 8080.
    static const u8 HEADER[] = {'D', 'R', 'U', 'X', 0x7F, 0, 0, 1, 0x1F, 0x90};
    std::vector<u8> request(HEADER, HEADER + sizeof(HEADER));
    request.reserve(sizeof(HEADER) + 1 + extra.size());
    request.push_back(byOpcode);
    request.insert(request.end(), extra.begin(), extra.end());
    return request;
}

CQueryBrowser::CQueryBrowser(u16 wServerPort, const char* szLocalHost) : m_wServerPort(wServerPort)
{
    m_Socket.Open(szLocalHost);
}

std::vector<u8> CQueryBrowser::Ask(const std::vector<u8>& request, int nTimeoutMs)
{
    Send(request);
    std::vector<u8> reply;
    if (!Receive(reply, nTimeoutMs))
        reply.clear();
    return reply;
}

int CQueryBrowser::CountUntilQuiet(int nQuietMs)
{
    int nCount = 0;
    std::vector<u8> reply;
    // The quiet time restarts after each datagram, so a steady stream keeps this loop running.
    while (Receive(reply, nQuietMs))
        ++nCount;
    return nCount;
}

std::vector<u8> AskQuery(u16 wServerPort, u8 byOpcode, int nTimeoutMs)
{
    CQueryBrowser browser(wServerPort);
    return browser.Ask(QueryRequest(byOpcode), nTimeoutMs);
}
