// The parser of match expressions: operands and operators on two stacks,
// AND binding tighter than OR, operands side by side meaning AND, and a
// group parsed by calling the parser again.
#include <vector>

#include "codec/charset/NormalizeText.h"
#include "sort/expression/CTSPItem.h"
#include "sort/expression/MatchTokens.h"

namespace taruvo {

namespace {

// State of one parse. Nested calls of Parse share next and strings, so a group goes on where its
// parent stopped and the string limit covers the whole expression. The tokens and error are
// references and must outlive the parser.
struct MatchParser {
  const std::vector<std::u16string>& tokens;
  std::u16string& error;
  bool caseSensitive;
  bool widthSensitive;
  bool ignoreBlanks;
  size_t next = 0;
  int strings = 0;

  std::unique_ptr<CTSPItem> Fail(std::u16string message) {
    error = std::move(message);
    return nullptr;
  }

  std::unique_ptr<CTSPItem> TokenError(const std::u16string& token) {
    return Fail(std::u16string(kMatchErrorMessage) + u'"' + token + u'"');
  }

  // Joins the top two operands under the top operator. The caller must have at least one operator
  // and two operands stacked; the right operand was pushed last, so it comes off first.
  static void Reduce(std::vector<std::unique_ptr<CTSPItem>>& operands, std::vector<MatchToken>& operators) {
    const bool isOr = operators.back() != MatchToken::And;
    operators.pop_back();
    std::unique_ptr<CTSPItem> right = std::move(operands.back());
    operands.pop_back();
    std::unique_ptr<CTSPItem> left = std::move(operands.back());
    operands.back() = std::make_unique<CTSPBinaryOperator>(isOr, std::move(left), std::move(right));
  }

  std::unique_ptr<CTSPItem> MakeString(const std::u16string& token, bool negated) {
    // Counted before compiling: string 1000 is accepted, string 1001 is refused.
    if (++strings > kMaxMatchStrings) return Fail(kMatchErrorMessage);
    auto constant = std::make_unique<CTSPConstant>();
    if (!constant->Compile(UnquoteMatchToken(token), caseSensitive, widthSensitive, ignoreBlanks)) {
      return TokenError(token);
    }
    constant->SetNegated(negated);
    return constant;
  }

  // Alternates between expecting an operand and expecting an operator, as afterOperand tells.
  // After an operand there is always one more operand stacked than operators, which is what Reduce
  // relies on. A null result means error has been set.
  std::unique_ptr<CTSPItem> Parse(bool inGroup, int depth) {
    std::vector<std::unique_ptr<CTSPItem>> operands;
    std::vector<MatchToken> operators;
    bool afterOperand = false;
    bool negate = false;
    bool closed = false;
    while (next < tokens.size() && !closed) {
      const std::u16string& token = tokens[next];
      const MatchToken kind = ClassifyMatchToken(token);
      if (!afterOperand) {
        if (kind == MatchToken::Not) {
          // Each NOT flips the flag, so NOT NOT a is plain a.
          negate = !negate;
          ++next;
          continue;
        }
        std::unique_ptr<CTSPItem> operand;
        if (kind == MatchToken::String) {
          operand = MakeString(token, negate);
          if (!operand) return nullptr;
          ++next;
        } else if (kind == MatchToken::Open) {
          if (depth >= kMaxMatchNesting) return Fail(kMatchErrorMessage);
          ++next;
          operand = Parse(true, depth + 1);
          if (!operand) return nullptr;
          // Combined with the group's own negation, not written over it: in NOT (NOT a) the group
          // returns a negated string, and the second negation cancels the first.
          operand->SetNegated(operand->IsNegated() != negate);
        } else {
          return TokenError(token);
        }
        negate = false;
        operands.push_back(std::move(operand));
        afterOperand = true;
        continue;
      }
      switch (kind) {
        case MatchToken::And:
          // Only a written AND is consumed. For an operand standing side by side the token stays,
          // and the next turn of the loop reads it as the operand after an implied AND.
          ++next;
          [[fallthrough]];
        case MatchToken::Open:
        case MatchToken::Not:
        case MatchToken::String:
          while (!operators.empty() && operators.back() == MatchToken::And) Reduce(operands, operators);
          // Only waiting ANDs were joined above; an OR stays stacked. For a OR b AND c the stack
          // holds OR, AND, so b AND c is joined first and the OR last.
          operators.push_back(MatchToken::And);
          break;
        case MatchToken::Or:
          ++next;
          while (!operators.empty()) Reduce(operands, operators);
          operators.push_back(MatchToken::Or);
          break;
        case MatchToken::Close:
          if (!inGroup) return Fail(kMatchExtraCloseMessage);
          ++next;
          closed = true;
          // Continues the while loop, which ends on closed, and so skips the reset of afterOperand
          // below; the check after the loop needs it still true.
          continue;
      }
      afterOperand = false;
      negate = false;
    }
    // Catches a text that ends where an operand is due, such as "a AND" or a lone NOT.
    if (!afterOperand) return Fail(kMatchErrorMessage);
    while (!operators.empty()) Reduce(operands, operators);
    return std::move(operands.back());
  }
};

}  // namespace

std::unique_ptr<CTSPItem> CTSPItem::Create(std::u16string_view text, std::u16string& error, bool caseSensitive,
                                           bool widthSensitive, bool ignoreBlanks) {
  const std::u16string normalized = NormalizeText(kNormalizationC, text);
  const std::vector<std::u16string> tokens = TokenizeMatchExpression(normalized);
  if (tokens.empty()) {
    error = kMatchNoTokenMessage;
    return nullptr;
  }
  MatchParser parser{tokens, error, caseSensitive, widthSensitive, ignoreBlanks};
  return parser.Parse(false, 0);
}

}  // namespace taruvo
