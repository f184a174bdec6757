// Small constructors that keep the scenario fixtures readable.

import type {
  DiffLine,
  EntityAction,
  EntityAfter,
  EntityRef,
  EntityType,
  Receipt,
  ReceiptEntity,
  ReceiptTier,
} from '../types';

/** An existing object; names starting with "tmp_" are new ones. */
export function ref(type: EntityType, key: string): EntityRef {
  return key.startsWith('tmp_') ? { type, tempId: key } : { type, id: key };
}

export function entity(
  type: EntityType,
  key: string,
  action: EntityAction,
  after: EntityAfter,
  diff: DiffLine[] = [],
  extra: Partial<ReceiptEntity> = {},
): ReceiptEntity {
  return { ref: ref(type, key), action, after, diff, ...extra };
}

/** A diff line from an optional old value to a new one. */
export function change(field: string, old: unknown, next: unknown): DiffLine {
  return { field, old, next };
}

export function receipt(tier: ReceiptTier, verb: string, entities: ReceiptEntity[], extra: Partial<Receipt> = {}): Receipt {
  return { opId: 'seed', revision: 1, tier, status: 'proposed', verb, entities, ...extra };
}
