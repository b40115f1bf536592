// A Wayland selection owner with scripted behaviours, set through data-control, for the reader's
// tests: wayland_test_owner MODE TEXT MIME...
//   answer  sends TEXT, byte for byte, for every MIME type
//   tagged  sends TEXT followed by "|" and the MIME type asked for
//   stall   takes the descriptor and never writes nor closes it
//   die     writes the first half of TEXT, then dies: its connection first, then the rest of it
//   slow    as answer, 3 s after each request, as a busy or swapping owner
//   crowd   as answer, offering 2000 types that are not text ahead of the MIMEs
// It prints "ready" once the compositor has made it the selection.
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace {

struct Connection {
    wl_display* display = nullptr;
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
};

struct Owner {
    std::string mode;
    std::string text;
    Connection main;
    // A second connection of the dying owner, on which it sees the compositor drop its
    // selection.
    Connection witness;
    bool withdrawn = false;
    std::vector<int> held; // stalled descriptors, kept open
};

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

void OnSend(void* data, zwlr_data_control_source_v1*, const char* mime, int fd) {
    auto& owner = *static_cast<Owner*>(data);
    if (owner.mode == "stall") {
        owner.held.push_back(fd);
        return;
    }
    if (owner.mode == "die") {
        WriteAll(fd, std::string_view(owner.text).substr(0, owner.text.size() / 2));
        // A killed process's pipe may close before its connection does, and the compositor may
        // learn of the death only after the reader's text has ended: the reader then cannot
        // tell it from a finished owner. This owner dies the way the reader can tell: its
        // connection first, and its pipe once the compositor has dropped its selection.
        ::shutdown(wl_display_get_fd(owner.main.display), SHUT_RDWR);
        while (!owner.withdrawn && wl_display_dispatch(owner.witness.display) >= 0) {
        }
        std::_Exit(3);
    }
    if (owner.mode == "slow") {
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    std::string bytes = owner.text;
    if (owner.mode == "tagged") {
        bytes += '|';
        bytes += mime;
    }
    WriteAll(fd, bytes);
    ::close(fd);
}

// The client library's buffer is small and its socket does not block: a flood of requests
// goes out as the compositor takes it.
void FlushAll(wl_display* display) {
    while (wl_display_flush(display) < 0 && errno == EAGAIN) {
        pollfd out{wl_display_get_fd(display), POLLOUT, 0};
        ::poll(&out, 1, -1);
    }
}

void OnCancelled(void*, zwlr_data_control_source_v1*) {
    std::_Exit(0);
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
    auto& connection = *static_cast<Connection*>(data);
    if (connection.seat == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
        connection.seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
    if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        connection.manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

bool Connect(Connection& connection) {
    connection.display = wl_display_connect(nullptr);
    if (connection.display == nullptr) {
        return false;
    }
    static constexpr wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemove};
    wl_registry_add_listener(wl_display_get_registry(connection.display), &RegistryListener,
                             &connection);
    wl_display_roundtrip(connection.display);
    return connection.seat != nullptr && connection.manager != nullptr;
}

// The witness's offers are never read; their proxies go with the process.
void OnWitnessOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
void OnWitnessSelection(void* data, zwlr_data_control_device_v1*,
                        zwlr_data_control_offer_v1* offer) {
    static_cast<Owner*>(data)->withdrawn = offer == nullptr;
}
void OnWitnessFinished(void*, zwlr_data_control_device_v1*) {}
void OnWitnessPrimary(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}

// Watches the selection from the witness connection, the owner's own being named already.
bool Witness(Owner& owner) {
    if (!Connect(owner.witness)) {
        return false;
    }
    static constexpr zwlr_data_control_device_v1_listener DeviceListener{
        OnWitnessOffer, OnWitnessSelection, OnWitnessFinished, OnWitnessPrimary};
    zwlr_data_control_device_v1_add_listener(
        zwlr_data_control_manager_v1_get_data_device(owner.witness.manager, owner.witness.seat),
        &DeviceListener, &owner);
    wl_display_roundtrip(owner.witness.display);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s MODE TEXT MIME...\n", argv[0]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    Owner owner{argv[1], argv[2], {}, {}, false, {}};
    if (!Connect(owner.main)) {
        return 1;
    }
    wl_display* display = owner.main.display;
    zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(owner.main.manager, owner.main.seat);
    zwlr_data_control_source_v1* source =
        zwlr_data_control_manager_v1_create_data_source(owner.main.manager);
    static constexpr zwlr_data_control_source_v1_listener SourceListener{OnSend, OnCancelled};
    zwlr_data_control_source_v1_add_listener(source, &SourceListener, &owner);
    if (owner.mode == "crowd") {
        for (int i = 0; i < 2000; ++i) {
            zwlr_data_control_source_v1_offer(
                source, ("application/x-not-text-" + std::to_string(i)).c_str());
            if (i % 50 == 0) {
                FlushAll(display);
            }
        }
    }
    for (int i = 3; i < argc; ++i) {
        zwlr_data_control_source_v1_offer(source, argv[i]);
    }
    zwlr_data_control_device_v1_set_selection(device, source);
    wl_display_roundtrip(display);
    if (owner.mode == "die" && !Witness(owner)) {
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
