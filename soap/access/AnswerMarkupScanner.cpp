#include "soap/access/AnswerMarkupScanner.h"

AnswerMarkupScanner::Breach AnswerMarkupScanner::Feed(const char* data, std::size_t length)
{
    for (std::size_t i = 0; i < length && breach_ == Breach::None && state_ != State::AfterRoot; ++i)
        Step(data[i]);
    return breach_;
}

void AnswerMarkupScanner::Step(char c)
{
    switch (state_)
    {
    case State::Text:
        if (c == '<')
            state_ = State::AfterLt;
        else
            CountText(1);
        return;
    case State::AfterLt:
        if (c == '!')
        {
            state_ = State::Bang;
            return;
        }
        if (c == '?')
        {
            state_ = State::Instruction;
            return;
        }
        // A tag: the text before it has ended.
        text_ = 0;
        tag_ = 1;
        attributes_ = 0;
        last_ = 0;
        state_ = c == '/' ? State::EndTag : State::StartTag;
        StepTag(c);
        return;
    case State::StartTag:
    case State::Value:
    case State::EndTag:
        StepTag(c);
        return;
    default:
        StepSection(c);
        return;
    }
}

void AnswerMarkupScanner::StepTag(char c)
{
    CountTag();
    if (breach_ != Breach::None)
        return;
    if (state_ == State::Value)
    {
        if (c == quote_)
            state_ = State::StartTag;
        return;
    }
    if (state_ == State::EndTag)
    {
        if (c != '>')
            return;
        if (depth_ > 0)
            --depth_;
        state_ = rootBegun_ && depth_ == 0 ? State::AfterRoot : State::Text;
        return;
    }
    if (c == '"' || c == '\'')
    {
        quote_ = c;
        state_ = State::Value;
    }
    else if (c == '=' && ++attributes_ > bounds_.attributes)
        breach_ = Breach::Attributes;
    else if (c == '>')
        EndStartTag();
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
        last_ = c;
}

void AnswerMarkupScanner::EndStartTag()
{
    // An empty element ("/>") opens nothing.
    if (last_ != '/')
    {
        ++depth_;
        rootBegun_ = true;
        state_ = State::Text;
        return;
    }
    state_ = depth_ == 0 ? State::AfterRoot : State::Text;
}

// Comments, instructions, declarations and CDATA sections; only a section's content is text.
void AnswerMarkupScanner::StepSection(char c)
{
    switch (state_)
    {
    case State::Bang:
        state_ = c == '-' ? State::BangDash : c == '[' ? State::CdataOpen : State::Declaration;
        declarationDepth_ = 1;
        return;
    case State::BangDash:
        state_ = c == '-' ? State::Comment : State::Declaration;
        return;
    case State::Comment:
        if (c == '-')
            state_ = State::CommentDash;
        return;
    case State::CommentDash:
        state_ = c == '-' ? State::CommentDashes : State::Comment;
        return;
    case State::CommentDashes:
        if (c == '>')
            state_ = State::Text;
        else if (c != '-')
            state_ = State::Comment;
        return;
    case State::Instruction:
        if (c == '?')
            state_ = State::InstructionMark;
        return;
    case State::InstructionMark:
        if (c == '>')
            state_ = State::Text;
        else if (c != '?')
            state_ = State::Instruction;
        return;
    case State::Declaration:
        if (c == '<')
            ++declarationDepth_;
        else if (c == '>' && --declarationDepth_ == 0)
            state_ = State::Text;
        return;
    case State::CdataOpen: // "CDATA[": the section opens at the next "["
        if (c == '[')
            state_ = State::Cdata;
        return;
    case State::Cdata:
        if (c == ']')
            state_ = State::CdataBracket;
        else
            CountText(1);
        return;
    case State::CdataBracket:
        if (c == ']')
            state_ = State::CdataBrackets;
        else
        {
            CountText(2);
            state_ = State::Cdata;
        }
        return;
    case State::CdataBrackets:
        if (c == '>')
            state_ = State::Text;
        else if (c == ']')
            CountText(1);
        else
        {
            CountText(3);
            state_ = State::Cdata;
        }
        return;
    default:
        return;
    }
}

void AnswerMarkupScanner::CountText(std::size_t bytes)
{
    text_ += bytes;
    if (text_ > bounds_.textBytes)
        breach_ = Breach::Text;
}

void AnswerMarkupScanner::CountTag()
{
    if (++tag_ > bounds_.tagBytes)
        breach_ = Breach::Tag;
}
