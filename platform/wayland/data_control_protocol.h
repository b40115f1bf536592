/*
 * Gives two sets of generated Wayland client calls one shape, so that a template can take either
 * struct as its parameter and the choice is made at compile time. Neither struct has state: the
 * static functions pass straight through to the generated ones, and the overloads of Destroy and
 * Listen are picked by the proxy's type. Whoever calls them owns the proxies and destroys them.
 */
#pragma once

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <cstdint>
#include <wayland-client.h>

namespace quorvel {

// The two data-control protocols have the same requests and events under different names; the
// reader is written once against these.
struct WlrDataControl {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    static constexpr const char* ManagerName = "zwlr_data_control_manager_v1";
    // The ceiling for binding: a compositor that offers version 1 is bound at 1, one that offers 3
    // at 2. Events of a higher version would need entries in the listener.
    static constexpr std::uint32_t HighestVersion = 2;

    // Has to describe the same type as Manager, since the bound proxy is cast to it without a
    // check.
    static const wl_interface* ManagerInterface() {
        return &zwlr_data_control_manager_v1_interface;
    }
    static void Destroy(Manager* manager) { zwlr_data_control_manager_v1_destroy(manager); }
    static void Destroy(Device* device) { zwlr_data_control_device_v1_destroy(device); }
    static void Destroy(Offer* offer) { zwlr_data_control_offer_v1_destroy(offer); }
    static Device* GetDevice(Manager* manager, wl_seat* seat) {
        return zwlr_data_control_manager_v1_get_data_device(manager, seat);
    }
    // The client library keeps the pointer to the listener rather than a copy, so the table and
    // `data` must outlive the proxy's events.
    static void Listen(Device* device, const DeviceListener* listener, void* data) {
        zwlr_data_control_device_v1_add_listener(device, listener, data);
    }
    static void Listen(Offer* offer, const OfferListener* listener, void* data) {
        zwlr_data_control_offer_v1_add_listener(offer, listener, data);
    }
    // Queues the request with a duplicate of `fd`; the caller still has to close its own.
    static void Receive(Offer* offer, const char* mime, int fd) {
        zwlr_data_control_offer_v1_receive(offer, mime, fd);
    }
};

// No compositor in Debian 12 offers this one yet; it is used where offered, and tested against
// the tests' own compositor (tests/wayland/compositor).
struct ExtDataControl {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    // Compared with the interface name the registry announces, so it must match exactly.
    static constexpr const char* ManagerName = "ext_data_control_manager_v1";
    static constexpr std::uint32_t HighestVersion = 1;

    static const wl_interface* ManagerInterface() { return &ext_data_control_manager_v1_interface; }
    static void Destroy(Manager* manager) { ext_data_control_manager_v1_destroy(manager); }
    static void Destroy(Device* device) { ext_data_control_device_v1_destroy(device); }
    static void Destroy(Offer* offer) { ext_data_control_offer_v1_destroy(offer); }
    static Device* GetDevice(Manager* manager, wl_seat* seat) {
        return ext_data_control_manager_v1_get_data_device(manager, seat);
    }
    static void Listen(Device* device, const DeviceListener* listener, void* data) {
        ext_data_control_device_v1_add_listener(device, listener, data);
    }
    static void Listen(Offer* offer, const OfferListener* listener, void* data) {
        ext_data_control_offer_v1_add_listener(offer, listener, data);
    }
    static void Receive(Offer* offer, const char* mime, int fd) {
        ext_data_control_offer_v1_receive(offer, mime, fd);
    }
};

} // namespace quorvel
