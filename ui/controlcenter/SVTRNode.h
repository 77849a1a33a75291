// The nodes of the control center's tree pages: label nodes (the root, a
// folder) and mailbox nodes, each owning its children, and the pool that
// keeps detached nodes for reuse by room id while a page rebuilds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace taruvo {

class CRoomInfo;

class CSVTRNode {
 public:
  CSVTRNode() = default;
  CSVTRNode(const CSVTRNode&) = delete;
  CSVTRNode& operator=(const CSVTRNode&) = delete;
  // Detaches from the parent and destroys every child.
  virtual ~CSVTRNode();

  virtual const std::u16string& GetName() const { return label; }
  virtual bool IsRoom() const = 0;

  CSVTRNode* Parent() const { return m_parent; }
  int ChildCount() const { return static_cast<int>(m_children.size()); }
  // Null out of range.
  CSVTRNode* ChildAt(int index) const;
  // -1 without a parent or when not found.
  int IndexInParent() const;
  // Inserts the node under parent at index (appended when the index is not
  // within 0 to count-1), detaching it from its old parent first.
  static void SetParent(CSVTRNode* node, CSVTRNode* parent, int index);
  void Detach();

  std::u16string label;
  uint8_t state = 0;  // the tree control's item flags kept while the node is not shown

 private:
  CSVTRNode* m_parent = nullptr;
  std::vector<CSVTRNode*> m_children;  // owned
};

// The root or a folder: key "ROOT" or "B".
class CDummySVTRNode final : public CSVTRNode {
 public:
  CDummySVTRNode(std::u16string key, std::u16string text);
  bool IsRoom() const override { return false; }
  std::u16string key;
};

class CRoomSVTRNode final : public CSVTRNode {
 public:
  // Looks the record up in the installed registry (creating it when no room
  // has the id) and takes its name.
  explicit CRoomSVTRNode(uint32_t roomId);
  bool IsRoom() const override { return true; }
  // Looks the record up again and copies the room's name into the label.
  void Refresh();
  uint32_t roomId;
  CRoomInfo* room = nullptr;  // the registry's record; null without a registry
};

class CSVTRPool {
 public:
  CSVTRPool() = default;
  CSVTRPool(const CSVTRPool&) = delete;
  CSVTRPool& operator=(const CSVTRPool&) = delete;
  ~CSVTRPool();

  // Detaches every child of the node into the pool.
  void RecycleChildren(CSVTRNode& node);
  // The room node of that id out of the pool (relabelled when a label is
  // given), or a new one. The caller owns it until it has a parent.
  CSVTRNode* GetRoomNode(uint32_t roomId, const std::u16string* label = nullptr);
  size_t size() const { return m_nodes.size(); }

 private:
  std::vector<CSVTRNode*> m_nodes;  // owned
};

}  // namespace taruvo
