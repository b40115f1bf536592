// A plain X window for quorvel-grab's tests: its title (WM_NAME and _NET_WM_NAME) is the bytes
// of the file named by the first argument, of any length; its class is "titled". Prints "ready"
// once mapped; runs until killed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <xcb/xcb.h>

namespace {

// Asks the server for the atom and waits for the reply, which the caller of xcb must free. The 0
// lets the server create a name it does not know yet; no reply gives XCB_NONE.
xcb_atom_t Intern(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: titled_window TITLE_FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string title((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect gives a connection object even when it fails, so the failure has to be asked
    // for.
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "titled_window: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    // The values stand in the order of their mask bits, the background before the event mask.
    // Without StructureNotify the MapNotify awaited below would not come.
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 50, 50, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const auto length = static_cast<std::uint32_t>(title.size());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, length, title.data());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        Intern(connection, "_NET_WM_NAME"), Intern(connection, "UTF8_STRING"), 8,
                        length, title.data());
    static constexpr char Class[] = "titled\0Titled";
    // sizeof counts the closing NUL too, as WM_CLASS is two NUL-ended strings: 7 + 7 = 14 bytes.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, sizeof(Class), Class);
    xcb_map_window(connection, window);
    // Requests wait in a buffer; unflushed, the window might not be mapped while the loop waits
    // for that very event.
    xcb_flush(connection);
    // Gives null once the connection is lost, which ends the program.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        // The mask takes off the bit that marks an event sent by another client.
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped) {
            std::printf("ready\n");
            // Output to a pipe or file is held in a buffer, so a test waiting for the word would
            // not see it without this.
            std::fflush(stdout);
        }
    }
    xcb_disconnect(connection);
    return 0;
}
