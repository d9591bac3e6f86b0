// The peer program (peer/file_peer.cpp) as a second process: the file tests
// send it commands and read its answers, to see what another process may do
// with a file this one holds.
#pragma once
#include <string>

namespace velkor::test {

class peer_process {
public:
    peer_process();   // starts the peer; throws when it cannot
    ~peer_process();  // ends it if it still runs
    peer_process(const peer_process&) = delete;
    peer_process& operator=(const peer_process&) = delete;

    // Sends one command line and returns the answer ("1", "0"; "" when the
    // peer has gone).
    std::string ask(const std::string& command);
    // Tells the peer to end at once, leaving its handles open for the
    // system to close, and waits until it has.
    void end();

private:
    struct pipes;
    pipes* pipes_;
};

}  // namespace velkor::test
