// A running quiz: its questions one at a time, the answers checked and counted.
#pragma once

#include "services/records/quiz_request.h"

#include <string_view>

namespace soma {

enum class QuizKind {
    // Asks for the landmarks that the label catalogue holds for the chosen parts.
    Labels,
    // Asks for whole parts.
    Structures,
};

// Created by IQuizSessionFactory; the caller owns it and calls End before letting it go. Between Start and End the
// session owns what it changed in the viewer. Main thread only.
class IQuizSession {
public:
    virtual ~IQuizSession() = default;

    virtual QuizKind Kind() const = 0;
    // The current index + 1: 0 before the first question.
    virtual int QuestionNumber() const = 0;
    virtual int QuestionCount() const = 0;
    virtual bool HasNext() const = 0;
    // Every answer the session can have, distinct ignoring case: the typed answer's suggestions.
    virtual const std::vector<std::string>& AllAnswerNames() const = 0;
    // One id per question, in question order (the ids of SceneObjectIds).
    virtual const std::vector<std::string>& QuestionIds() const = 0;

    // False when there is nothing to ask.
    virtual bool Start() = 0;
    // Past the last question it changes nothing.
    virtual void Next() = 0;
    // After Start, for a reopened run: moves to question answeredCount + 1. False when that lies past the end.
    virtual bool Resume(int answeredCount, int correctCount) = 0;
    // Whether the answer is right for the current question; a right one is counted. An answer is right when it is the
    // correct text exactly, or one of AllAnswerNames offered for it (see the session kinds).
    virtual bool CheckAnswer(std::string_view answer) = 0;
    virtual void End() = 0;
    virtual QuizScore GetScore() const = 0;
    virtual const QuizQuestion& CurrentQuestion() const = 0;
};

// Sessions that can reword their answers while they run.
class IQuizModeAware {
public:
    virtual ~IQuizModeAware() = default;

    // Rebuilds the answer names and, within the questions, the current question with new options.
    virtual void SetMode(std::string mode) = 0;
};

// Sessions whose target may appear only some frames after it was asked for.
class IQuizFocusCheck {
public:
    virtual ~IQuizFocusCheck() = default;

    // Finds the current target again and flies the camera to it; false when it cannot be found.
    virtual bool IsTargetShown() = 0;
};

} // namespace soma
