// The clarifying questions of an asking turn, one card at a time: pick an
// option, write an answer of your own, or skip; the composer below can take
// something else altogether.

import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { Capsule } from '../../shared/capsule/Capsule';
import { questionCardKeys } from './questionCardKeys';
import { seedQuestionsOf } from './stages';
import type { Question, QuestionAnswer, Turn } from './types';

export interface QuestionCardProps {
  turn: Turn;
  composer: ReactNode;
  /** The composer's text is blank, so the card's keys are live. */
  composerBlank: boolean;
  onAnswer: (questionId: string, answer: QuestionAnswer) => void;
  onPage: (delta: number) => void;
  onStop: () => void;
}

function firstRow(question: Question, answer: QuestionAnswer | undefined): number {
  if (answer?.kind === 'custom') return question.options.length;
  if (answer?.kind === 'option') {
    const at = question.options.findIndex((o) => o.id === answer.optionId);
    if (at >= 0) return at;
  }
  return 0;
}

function Card(props: Omit<QuestionCardProps, 'composer'> & { question: Question; position: number; total: number }) {
  const { question, turn } = props;
  const given = turn.answers[question.id];
  const [selected, setSelected] = useState(() => firstRow(question, given));
  const [custom, setCustom] = useState(given?.kind === 'custom' ? given.text : '');
  const customInput = useRef<HTMLInputElement>(null);
  const optionList = useRef<HTMLUListElement>(null);
  const titleId = useId();
  const optionId = (index: number) => `${titleId}-option-${index}`;
  const customRow = question.options.length;
  const typed = custom.trim() !== '';

  const latest = useRef({ props, selected });
  latest.current = { props, selected };

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented) return;
      const { props: p, selected: row } = latest.current;
      const action = questionCardKeys(event.key, {
        selected: row,
        optionCount: question.options.length,
        inCustomInput: event.target === customInput.current,
        composerBlank: p.composerBlank,
      });
      if (!action) return;
      event.preventDefault();
      if (action.type === 'stop') p.onStop();
      else if (action.type === 'page') p.onPage(action.delta);
      else if (action.type === 'select') {
        setSelected(action.row);
        // The keys of an option row belong to the list, not to the custom input.
        if (action.row === customRow) customInput.current?.focus();
        else if (document.activeElement === customInput.current) optionList.current?.focus();
      } else if (action.type === 'focusCustom') {
        setSelected(customRow);
        customInput.current?.focus();
      } else {
        const option = question.options[action.option];
        if (option) p.onAnswer(question.id, { kind: 'option', optionId: option.id });
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [question, customRow]);

  const answerCustom = () => {
    if (typed) props.onAnswer(question.id, { kind: 'custom', text: custom.trim() });
  };

  return (
    <div className="question-card">
      <div className="question-head">
        <h2 className="question-title" id={titleId} title={question.title}>
          {question.title}
        </h2>
        {props.total > 1 ? (
          <div className="conversation-pager">
            <button type="button" aria-label="上一题" disabled={props.position === 1} onClick={() => props.onPage(-1)}>
              ‹
            </button>
            <span>
              {props.position} / {props.total}
            </span>
            <button type="button" aria-label="下一题" disabled={props.position === props.total} onClick={() => props.onPage(1)}>
              ›
            </button>
          </div>
        ) : null}
        <button type="button" className="question-stop" aria-label="不答了" title="不答了" onClick={props.onStop}>
          ✕
        </button>
      </div>
      <ul
        ref={optionList}
        className={typed ? 'question-options question-options-muted' : 'question-options'}
        role="listbox"
        aria-labelledby={titleId}
        aria-activedescendant={selected < customRow ? optionId(selected) : undefined}
        tabIndex={-1}
      >
        {question.options.map((option, index) => (
          <li
            key={option.id}
            id={optionId(index)}
            role="option"
            aria-selected={selected === index}
            className={selected === index ? 'question-option question-option-selected' : 'question-option'}
            onPointerEnter={() => setSelected(index)}
            onClick={() => props.onAnswer(question.id, { kind: 'option', optionId: option.id })}
          >
            <span className="question-number">{index + 1}</span>
            <span className="question-label">{option.label}</span>
            <span className="question-go" aria-hidden="true">
              →
            </span>
          </li>
        ))}
      </ul>
      <div className={selected === customRow ? 'question-custom question-option-selected' : 'question-custom'}>
        <span aria-hidden="true">✎</span>
        <input
          ref={customInput}
          className="question-custom-input"
          placeholder="自己写一个"
          aria-label="自己写一个答案"
          value={custom}
          onFocus={() => setSelected(customRow)}
          onChange={(event) => setCustom(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== 'Enter') return;
            event.preventDefault();
            answerCustom();
          }}
        />
        {typed ? (
          <button type="button" className="question-use" aria-label="用这个答案" onClick={answerCustom}>
            →
          </button>
        ) : (
          <button type="button" className="question-skip" onClick={() => props.onAnswer(question.id, { kind: 'skipped' })}>
            跳过
          </button>
        )}
      </div>
    </div>
  );
}

export function QuestionCard(props: QuestionCardProps) {
  const questions = seedQuestionsOf(props.turn);
  const question = questions[props.turn.questionIndex];
  const summary = (
    <div className="capsule-summary">
      <p className="capsule-utterance">「{props.turn.utterance}」</p>
    </div>
  );
  // Each of the three keys with its word is kept on one line; the narrow
  // aside breaks only between them.
  const aside = (
    <aside className="question-aside">
      <span className="question-key">
        <kbd>↑↓</kbd> 选一个
      </span>
      {'　·　'}
      <span className="question-key">
        <kbd>←→</kbd> 换一题
      </span>
      {'　·　'}
      <span className="question-key">
        <kbd>Enter</kbd> 就是它
      </span>
    </aside>
  );
  return (
    <Capsule label="需要你定一下" summary={summary} composer={props.composer} aside={aside}>
      {question ? (
        <Card
          key={`${props.turn.id}:${question.id}`}
          {...props}
          question={question}
          position={props.turn.questionIndex + 1}
          total={questions.length}
        />
      ) : null}
    </Capsule>
  );
}
