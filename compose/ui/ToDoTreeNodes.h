// The nodes of the control center's to-do page: the root, a heading per
// account (and for reservations without an account or already carried
// out), a send reservation named by its item id, and a reservation of mail
// on a server; and the pool that keeps detached nodes for reuse by key, so
// a row keeps its label and expanded and selected states across rebuilds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "ui/controlcenter/SVTRNode.h"

namespace taruvo {

class CTDTRNode : public CSVTRNode {
 public:
  CTDTRNode() = default;
  explicit CTDTRNode(std::u16string text) { label = std::move(text); }
  bool IsRoom() const override { return false; }
  virtual bool IsHeading() const { return false; }
  virtual bool IsReservation() const { return false; }
  virtual bool IsServerReservation() const { return false; }
};

// Heading keys besides an account id.
inline constexpr uint32_t kToDoHeadingNoAccount = 0;
inline constexpr uint32_t kToDoHeadingDone = 0xFFFFFFFFu;

class CTDTRDummyNode final : public CTDTRNode {
 public:
  explicit CTDTRDummyNode(uint32_t headingKey) : key(headingKey) {}
  bool IsHeading() const override { return true; }
  uint32_t key;
};

// A send reservation. The item is named by its id and looked up under the
// to-do lock whenever it is used: the purge at the end of an access may
// free it while the row is still shown.
class CTDTRPTDINode final : public CTDTRNode {
 public:
  explicit CTDTRPTDINode(uint64_t id) : itemId(id) {}
  bool IsReservation() const override { return true; }
  uint64_t itemId;
};

inline constexpr uint32_t kServerReservationDownload = 0;
inline constexpr uint32_t kServerReservationDelete = 1;

class CTDTRRMINode final : public CTDTRNode {
 public:
  CTDTRRMINode(uint32_t account, uint64_t serverItem, uint32_t reservationKind)
      : accountId(account), itemId(serverItem), kind(reservationKind) {}
  bool IsServerReservation() const override { return true; }
  uint32_t accountId;
  uint64_t itemId;
  uint32_t kind;
  uint32_t serverFlags = 0;  // a copy of the server item's flags at the build
};

// New headings are expanded, drawn in the second font and without marks.
inline constexpr uint8_t kToDoHeadingState = 0x58;

class CTDTRPool {
 public:
  CTDTRPool() = default;
  CTDTRPool(const CTDTRPool&) = delete;
  CTDTRPool& operator=(const CTDTRPool&) = delete;
  ~CTDTRPool() = default;

  // Detaches every node below this one (children, and theirs) into the pool.
  void RecycleDescendants(CSVTRNode& node);
  // The pooled node of that key, or a new one; the caller owns it until it
  // has a parent.
  CTDTRDummyNode* Heading(uint32_t key);
  CTDTRPTDINode* Reservation(uint64_t itemId);
  CTDTRRMINode* ServerReservation(uint32_t account, uint64_t serverItem, uint32_t kind);
  size_t size() const { return m_headings.size() + m_reservations.size() + m_server.size(); }

 private:
  // Keyed, so that a list of ten thousand reservations rebuilds in linear time.
  std::map<uint32_t, std::unique_ptr<CTDTRDummyNode>> m_headings;
  std::unordered_map<uint64_t, std::unique_ptr<CTDTRPTDINode>> m_reservations;
  std::map<std::tuple<uint32_t, uint64_t, uint32_t>, std::unique_ptr<CTDTRRMINode>> m_server;
};

}  // namespace taruvo
